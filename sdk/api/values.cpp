/*
 * Converts between the C structs and codes a host sees and the framework's own types. A host's
 * value is checked on the way in and may be refused; on the way out any text is copied into a
 * TextStore, which keeps the bytes the struct points at. The two status functions turn framework
 * enums into the numbers of the C header.
 */
#include "values.h"

#include <algorithm>
#include <limits>

namespace sonarello_api {

const char* TextStore::keep(const QString& text) {
    // A deque does not move its elements when it grows at the end, so pointers given earlier stay
    // good while later texts are added.
    texts_.push_back(text.toUtf8());
    return texts_.back().constData();
}

sonarello_value* TextStore::values(std::size_t count) {
    if (count == 0) {
        return nullptr;
    }
    return arrays_.emplace_back(count, sonarello_value{SONARELLO_EMPTY, 0, nullptr}).data();
}

bool TextStore::gave(const sonarello_value* array) const {
    // Compares addresses, not contents. Each stored array has at least one element, as a count of
    // 0 stores nothing, so null is not taken for one of them.
    return std::any_of(arrays_.begin(), arrays_.end(),
                       [array](const std::vector<sonarello_value>& given) { return given.data() == array; });
}

std::optional<components::Variant> toVariant(const sonarello_value& value) {
    using components::Variant;
    switch (value.type) {
        case SONARELLO_EMPTY:
            return Variant();
        case SONARELLO_BOOLEAN:
            return Variant(components::toBoolean(value.number != 0));
        case SONARELLO_INT16:
            // Refused rather than cut to 16 bits: 40000 would otherwise become -25536.
            if (value.number < std::numeric_limits<std::int16_t>::min() ||
                value.number > std::numeric_limits<std::int16_t>::max()) {
                return std::nullopt;
            }
            return Variant(static_cast<std::int16_t>(value.number));
        case SONARELLO_INT32:
            return Variant(value.number);
        case SONARELLO_TEXT:
            // Text without a pointer is invalid, while a pointer to an empty string gives an empty
            // text.
            if (value.text == nullptr) {
                return std::nullopt;
            }
            return Variant(QString::fromUtf8(value.text));
        default:
            return std::nullopt;
    }
}

sonarello_value toValue(const components::Variant& value, TextStore& texts) {
    using components::VariantType;
    switch (value.type()) {
        case VariantType::Empty:
            break;
        case VariantType::Boolean:
            return {SONARELLO_BOOLEAN, value.toBool() ? SONARELLO_TRUE : SONARELLO_FALSE, nullptr};
        case VariantType::Int16:
            return {SONARELLO_INT16, value.toInt32(), nullptr};
        case VariantType::Int32:
            return {SONARELLO_INT32, value.toInt32(), nullptr};
        case VariantType::Text:
            // The pointer is good as long as `texts` lives, so the store must outlive the host's
            // use of the value.
            return {SONARELLO_TEXT, 0, texts.keep(value.toText())};
    }
    return {SONARELLO_EMPTY, 0, nullptr};
}

std::int32_t statusCode(components::InvokeStatus status) {
    using components::InvokeStatus;
    switch (status) {
        case InvokeStatus::Ok:
            return SONARELLO_OK;
        case InvokeStatus::UnknownMember:
            return SONARELLO_E_UNKNOWN_MEMBER;
        case InvokeStatus::WrongKind:
            return SONARELLO_E_WRONG_KIND;
        case InvokeStatus::WrongArgumentCount:
            return SONARELLO_E_ARGUMENT_COUNT;
        case InvokeStatus::TypeMismatch:
            return SONARELLO_E_TYPE_MISMATCH;
        case InvokeStatus::NotBound:
            return SONARELLO_E_NOT_BOUND;
        case InvokeStatus::Failed:
            // Failed shares the return below with any number outside the enum, so the function has
            // an answer for each input.
            break;
    }
    return SONARELLO_E_FAILED;
}

std::int32_t loadErrorCode(components::LoadError error) {
    using components::LoadError;
    switch (error) {
        case LoadError::None:
            return SONARELLO_OK;
        case LoadError::LibraryMissing:
            return SONARELLO_E_LIBRARY_MISSING;
        case LoadError::ClassNotRegistered:
            return SONARELLO_E_CLASS_NOT_REGISTERED;
        case LoadError::InterfaceMissing:
            break;
    }
    return SONARELLO_E_INTERFACE_MISSING;
}

}  // namespace sonarello_api
