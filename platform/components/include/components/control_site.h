#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "component_loader.h"
#include "components/platform_components_export.h"
#include "control.h"
#include "property_bag.h"

namespace components {

// The host's side of one embedded control: creates it (new or from stored settings), keeps the
// host's own extent keys beside the control's, calls members and opens the property pages.
class PLATFORM_COMPONENTS_EXPORT ControlSite {
  public:
    struct Created;

    // Creates the control `nameOrClsid` as a child of `parent`. With `stored` settings the control
    // is sized from their extent keys and gets ReadProperties; without, InitProperties.
    // The site keeps a copy of `loader` (copies share its state), so it may outlive `loader`.
    static Created create(ComponentLoader& loader, QStringView nameOrClsid, const PropertyBag* stored,
                          QWidget* parent);

    ~ControlSite();  // destroys the control if it still exists
    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;

    // Null once the control has been destroyed (for example with its parent).
    [[nodiscard]] Control* control() const { return control_.data(); }

    // Calls by DISPID; a destroyed control gives an error result.
    InvokeResult get(DispId dispId);
    InvokeResult put(DispId dispId, const Variant& value);
    InvokeResult call(DispId dispId, Arguments& args);
    InvokeResult call(DispId dispId);

    // The settings to store: the host's extent keys, then the control's WriteProperties.
    [[nodiscard]] PropertyBag save() const;

    // The dialog of the control's property pages, for the caller to show; or the load error.
    Loaded<PropertyPageDialog> makePropertyDialog(QWidget* owner);

    static constexpr char16_t kExtentXKey[] = u"_extentx";
    static constexpr char16_t kExtentYKey[] = u"_extenty";

  private:
    ControlSite(const ComponentLoader& loader, Control& control);

    ComponentLoader loader_;  // shares the loader's libraries, so the site may outlive the loader
    QPointer<Control> control_;
};

struct ControlSite::Created {
    std::unique_ptr<ControlSite> site;  // null on failure
    LoadError error = LoadError::None;
    QString message;
};

// Sizes in hundredths of a millimetre, as the extent keys hold them, at 96 dots per inch.
PLATFORM_COMPONENTS_EXPORT int pixelsFromHimetric(int himetric);
PLATFORM_COMPONENTS_EXPORT int himetricFromPixels(int pixels);

}  // namespace components
