#pragma once

#include <components/platform_components_export.h>

#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <optional>

// Window procedures on Qt widgets. A widget's procedure receives the window messages posted to it
// (Qt events that a registered translator turns into a message) as calls
// (window, message, wParam, lParam) -> 32-bit result. Replacing the procedure returns the one that
// was in place, so a replacement can hand on what it does not handle.
namespace components {

using WindowProc = std::int32_t (*)(QWidget* window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam);

struct WindowMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using MessageTranslator = std::optional<WindowMessage> (*)(const QEvent& event);

// The procedure every widget starts with: handles nothing and returns 0.
PLATFORM_COMPONENTS_EXPORT std::int32_t defaultWindowProc(QWidget* window, std::uint32_t message,
                                                          std::uintptr_t wParam, std::intptr_t lParam);

// Makes events of `type` reach window procedures as the messages `translator` makes of them.
// Registering a type again replaces its translator.
PLATFORM_COMPONENTS_EXPORT void registerMessageTranslator(QEvent::Type type, MessageTranslator translator);

// Installs `procedure` on `window` and returns the procedure that was in place (defaultWindowProc
// for a window that never had one). `procedure` must not be null.
PLATFORM_COMPONENTS_EXPORT WindowProc setWindowProc(QWidget& window, WindowProc procedure);

// The procedure now installed on `window`.
PLATFORM_COMPONENTS_EXPORT WindowProc windowProc(const QWidget& window);

// Calls a saved procedure with a message; a null procedure acts as defaultWindowProc.
PLATFORM_COMPONENTS_EXPORT std::int32_t callWindowProc(WindowProc procedure, QWidget* window,
                                                       std::uint32_t message, std::uintptr_t wParam,
                                                       std::intptr_t lParam);

}  // namespace components
