// An empty Qt window the size of the intro window: the floor against which the game's time from
// start to its first window on screen is compared (see measure_startup.sh).
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(509, 410);
    window.show();
    return QApplication::exec();
}
