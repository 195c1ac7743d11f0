// almarion_sample: writes a one-page document with the PDF writer into the temporary
// folder and prints its path. Stands in for the program until the calendar exists.

#include "clsPaginor.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

int main() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; a slash is added only when it is missing, so
    // the name never gets a doubled one.
    std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (folder.back() != '/') {
        folder += '/';
    }
    std::string file = folder + "Almarion-esempio.pdf";
    try {
        clsPaginor pdf;
        // Units, paper, margin, orientation and title are all set before InitPDFFile opens the
        // output.
        pdf.ScaleMode(3);
        pdf.PaperSize(0);
        pdf.Margin(0);
        pdf.Orientation(0);
        pdf.Title("Almarion - esempio");
        if (!pdf.InitPDFFile(file)) {
            std::cerr << "Impossibile scrivere " << file << "\n";
            return 1;
        }
        // Fonts are loaded after the file is open, because each load writes its objects, and
        // before BeginPage; Options 0, 1 and 2 pick the Arial metrics for each name.
        pdf.LoadFont("Fn1", "Arial", 0);
        pdf.LoadFont("Fn3", "Arial", 1);
        pdf.LoadFont("Fn4", "Arial", 2);
        pdf.BeginPage();
        pdf.SetColorFill(13434880);
        // Align 2 centres the title on x 10.5.
        pdf.DrawText(10.5f, 27, "Gennaio 2025", "Fn3", 28, 2);
        pdf.SetColorFill(0);
        pdf.SetLineWidth(0.05f);
        pdf.MoveTo(1.5f, 26);
        pdf.LineTo(19.5f, 26);
        const char* days[] = {"1 mercoledì - Capodanno", "6 lunedì - Epifania",
                              "17 venerdì - Sant'Antonio abate"};
        float y = 24.5f;
        for (const char* day : days) {
            pdf.DrawText(2, y, day, "Fn1", 14);
            y -= 1;
        }
        pdf.SetDash(0.1f, 0.1f);
        pdf.Rectangle(1.5f, 3, 18, 6, 1, 0.5f);
        pdf.SetDash(0);
        pdf.DrawText(2, 8, "Note: prezzo 5 € — città, già, perché", "Fn4", 12);
        pdf.SetColorStroke(-128);
        pdf.DrawCircle(10.5f, 28.5f, 0.3f);
        pdf.SetColorFill(-200);
        pdf.Arc(17, 14, 1.5f, 30, 300, 1, true, 0, 5, 5);
        // The scaling is remembered, so the Align 1 text below is measured at 75 percent and still
        // ends at x 19.5.
        pdf.SetTextHorizontalScaling(75);
        pdf.DrawText(19.5f, 1, "Almarion", "Fn1", 8, 1);
        pdf.EndPage();
        pdf.ClosePDFFile();
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    std::cout << file << "\n";
    return 0;
}
