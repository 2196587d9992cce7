/*
 * Lets a plain function act as a widget's window procedure by way of an event filter. The filter
 * is made on the first setWindowProc call for a window; from then on an event passes through the
 * translator registered for its type, and the resulting message goes to the filter's current
 * procedure. The translator table is shared by all windows while the procedure is kept per window,
 * and neither is locked, so both belong to the GUI thread.
 */
#include "window_proc.h"

#include <QHash>
#include <cassert>

namespace components {
namespace {

QHash<int, MessageTranslator>& translators() {
    static QHash<int, MessageTranslator> table;
    return table;
}

// Lives as a child of its window and dies with it, so a destroyed window keeps no procedure.
class WindowProcFilter final : public QObject {
  public:
    explicit WindowProcFilter(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("components::WindowProcFilter"));
        window.installEventFilter(this);
    }

    WindowProc procedure = defaultWindowProc;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        const auto it = translators().constFind(static_cast<int>(event->type()));
        if (it == translators().constEnd()) {
            return false;
        }
        // A translator can decline a single event by giving no message; the widget then handles
        // that event as usual.
        const auto message = (*it)(*event);
        if (!message) {
            return false;
        }
        // The result is dropped: a translated event stops here whatever the procedure returns,
        // defaultWindowProc included, and the widget's own handler does not get it.
        procedure(&window_, message->message, message->wParam, message->lParam);
        return true;
    }

  private:
    QWidget& window_;
};

// Looks at direct children only, so the filter of a nested widget is not taken for this window's.
WindowProcFilter* filterOf(const QWidget& window) {
    return window.findChild<WindowProcFilter*>(QStringLiteral("components::WindowProcFilter"),
                                               Qt::FindDirectChildrenOnly);
}

}  // namespace

std::int32_t defaultWindowProc(QWidget*, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void registerMessageTranslator(QEvent::Type type, MessageTranslator translator) {
    assert(translator != nullptr);
    translators().insert(static_cast<int>(type), translator);
}

WindowProc setWindowProc(QWidget& window, WindowProc procedure) {
    assert(procedure != nullptr);
    WindowProcFilter* filter = filterOf(window);
    if (filter == nullptr) {
        filter = new WindowProcFilter(window);  // owned by the window
    }
    const WindowProc previous = filter->procedure;
    filter->procedure = procedure;
    return previous;
}

WindowProc windowProc(const QWidget& window) {
    const WindowProcFilter* filter = filterOf(window);
    return filter == nullptr ? defaultWindowProc : filter->procedure;
}

std::int32_t callWindowProc(WindowProc procedure, QWidget* window, std::uint32_t message,
                            std::uintptr_t wParam, std::intptr_t lParam) {
    return (procedure == nullptr ? defaultWindowProc : procedure)(window, message, wParam, lParam);
}

}  // namespace components
