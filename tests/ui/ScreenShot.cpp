// Saves a picture of the X screen, or of one window given by its id, as a PNG file: used to
// look at the windows under Xvfb.
//   almarion_screenshot OUT.png [WINDOW-ID [ZOOM]]
// ZOOM (a whole number) enlarges the picture without smoothing, to look at single pixels.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WINDOW-ID [ZOOM]]\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const WId window = argc > 2 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
    QPixmap picture = screen->grabWindow(window);
    const int zoom = argc > 3 ? std::atoi(argv[3]) : 1;
    if (zoom > 1 && !picture.isNull()) {
        picture =
            picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
