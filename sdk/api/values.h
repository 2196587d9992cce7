#pragma once

#include <components/component_loader.h>
#include <components/control.h>
#include <sonarello/sonarello.h>

#include <QByteArray>
#include <deque>
#include <optional>
#include <vector>

namespace sonarello_api {

// Texts handed out to the host, and arrays of values that point at them, for as long as the store
// lives (see HandedOut).
class TextStore {
  public:
    const char* keep(const QString& text);
    // An array of `count` empty values with a place that does not move; null for none.
    sonarello_value* values(std::size_t count);
    [[nodiscard]] bool empty() const { return texts_.empty() && arrays_.empty(); }
    // Whether `array` is one of the arrays this store gave.
    [[nodiscard]] bool gave(const sonarello_value* array) const;

  private:
    std::deque<QByteArray> texts_;
    std::deque<std::vector<sonarello_value>> arrays_;
};

// The host's value as the framework's; nothing when its type or contents are not valid.
std::optional<components::Variant> toVariant(const sonarello_value& value);
// The framework's value as the host's, its text kept in `texts`.
sonarello_value toValue(const components::Variant& value, TextStore& texts);

std::int32_t statusCode(components::InvokeStatus status);
std::int32_t loadErrorCode(components::LoadError error);

}  // namespace sonarello_api
