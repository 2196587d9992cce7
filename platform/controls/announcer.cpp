#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStatusBar>

namespace controls {
namespace {

// How many shown notifications stay alive: a reader asks for the text some time after the
// notification has appeared.
constexpr std::size_t kKeptNotices = 8;

// One text for readers: a widget of no size whose accessible role is a notification.
class Notice : public QWidget {
  public:
    Notice(const QString& text, QWidget* parent) : QWidget(parent) {
        setAccessibleName(text);
        setFixedSize(0, 0);
    }
};

class AccessibleNotice : public QAccessibleWidget {
  public:
    explicit AccessibleNotice(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}
};

QAccessibleInterface* MakeNoticeInterface(const QString& /*className*/, QObject* object) {
    if (auto* notice = dynamic_cast<Notice*>(object)) {
        return new AccessibleNotice(notice);
    }
    return nullptr;
}

void InstallNoticeInterface() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeNoticeInterface);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace

Announcer::Announcer(QWidget& window) : QObject(&window), area_(new QStatusBar(&window)) {
    InstallNoticeInterface();
    area_->setSizeGripEnabled(false);
    area_->setGeometry(0, 0, 0, 0);
    area_->setAccessibleName(QStringLiteral("Annunci"));
    area_->lower();
    // Shown with the window, or now if the window already is.
    area_->show();
    spacing_.setSingleShot(true);
    spacing_.setTimerType(Qt::PreciseTimer);
    spacing_.setInterval(kSpacingMs);
    connect(&spacing_, &QTimer::timeout, this, &Announcer::showNext);
}

Announcer::~Announcer() = default;

void Announcer::announce(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    last_ = text;
    queue_.push_back(text);
    if (!spacing_.isActive()) {
        showNext();
    }
}

void Announcer::showNext() {
    if (queue_.empty()) {
        return;
    }
    const QString text = queue_.front();
    queue_.pop_front();
    auto* notice = new Notice(text, area_);
    area_->addPermanentWidget(notice);
    notice->show();
    shownNotices_.push_back(notice);
    if (shownNotices_.size() > kKeptNotices) {
        shownNotices_.front()->deleteLater();
        shownNotices_.pop_front();
    }
    spacing_.start();
    emit shown(text);
}

}  // namespace controls
