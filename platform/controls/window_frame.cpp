#include "window_frame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace controls {

namespace {

constexpr Qt::WindowStates kOversized = Qt::WindowMaximized | Qt::WindowFullScreen;

// No greatest size: a layout would set one again each time it is activated, as a dialog's is when shown.
void Unbound(QWidget& window) {
    if (window.layout() != nullptr) {
        window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Asks the compositor to bring its window back to its normal state once the event that changed it
// is handled. The size then comes back with the compositor's answer: a size set while the last state
// the window agreed to is still maximized would break the protocol.
class NormalStateKeeper : public QObject {
  public:
    explicit NormalStateKeeper(QWidget& window) : QObject(&window), window_(window) {
        restore_.setSingleShot(true);
        restore_.setInterval(0);
        connect(&restore_, &QTimer::timeout, this, &NormalStateKeeper::restore);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        if (event->type() == QEvent::Show) {
            Unbound(window_);
        } else if (event->type() == QEvent::WindowStateChange && (window_.windowState() & kOversized) != 0) {
            restore_.start();
        }
        return false;
    }

  private:
    void restore() { window_.setWindowState(window_.windowState() & ~kOversized); }

    QWidget& window_;
    QTimer restore_;
};

}  // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

void FixSize(QWidget& window, QSize size) {
    if (OnWayland()) {
        KeepNormalSize(window, size);
    } else {
        window.setFixedSize(size);
    }
}

void KeepNormalSize(QWidget& window, QSize size) {
    Unbound(window);
    window.setMinimumSize(size);
    window.resize(size);
    const Qt::WindowFlags flags = window.windowFlags();
    if ((flags & Qt::FramelessWindowHint) == 0) {
        // Without CustomizeWindowHint the toolkit would add its default buttons back.
        Qt::WindowFlags framed = (flags & ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)) |
                                 Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowCloseButtonHint;
        if ((flags & Qt::WindowType_Mask) == Qt::Dialog) {
            framed &= ~Qt::WindowMinimizeButtonHint;
        }
        window.setWindowFlags(framed);
    }
    new NormalStateKeeper(window);
}

QWidget* OwnerOnWayland(QWidget* owner) {
    if (!OnWayland()) {
        return nullptr;
    }
    return owner != nullptr ? owner : QApplication::activeWindow();
}

}  // namespace controls
