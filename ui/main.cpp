// The program `almarion`: the start-up routine with the main window.

#include "Main.h"
#include "frmCalendario.h"

int main(int argc, char** argv) {
    return Main(argc, argv, [] {
        auto window = std::make_unique<frmCalendario>();
        window->Form_Load();
        return std::unique_ptr<QWidget>(std::move(window));
    });
}
