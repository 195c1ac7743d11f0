#pragma once
// frmAbout: the information window, shown modally by the main window.

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class ClickLabel;
class LineControl;
class OffsetLabel;
class QKeyEvent;
class QLabel;
class QPushButton;

// Hands an address to the desktop's default handler; false when it could not.
using AddressOpener = std::function<bool(const std::string& target, std::string* error)>;

inline constexpr char kAuthorEmail[] = "almarion@example.org";
inline constexpr char kWebSite[] = "https://www.example.org/almarion/";

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // Loads the window (Form_Load) at once; `owner` is the window it is centred on.
    explicit frmAbout(QWidget* owner, AddressOpener openAddress);

    void Form_Load();
    void cmdChiudi_Click();
    void imgsito_Click();
    void lblEmail_Click();

    // The address the e-mail link opens: the author's address with the version as subject.
    std::string MailAddress() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AddressOpener openAddress_;

    QLabel* Image3 = nullptr;
    std::array<QLabel*, 2> Label2{};
    QLabel* lblVersione = nullptr;
    QLabel* Label1 = nullptr;
    std::array<LineControl*, 10> Line1{};
    QLabel* Image1 = nullptr;
    QLabel* imgMail2 = nullptr;
    ClickLabel* lblEmail = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label7 = nullptr;
    ClickLabel* imgsito = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* cmdChiudi = nullptr;
};
