/*
 * Holds one control for a host: makes it through a loader, forwards property and method calls, and
 * saves its state to a property bag. create hands out a site only after the control has either
 * read its stored properties or initialised new ones. Sizes are stored in himetric units, 2540 to
 * the inch, and converted at 96 pixels to the inch. The control may be destroyed before its site,
 * so calls test the pointer first.
 */
#include <components/control_site.h>

#include <cmath>

namespace components {
namespace {

constexpr double kHimetricPerInch = 2540.0;
constexpr double kPixelsPerInch = 96.0;

InvokeResult destroyed() {
    return {InvokeStatus::Failed, {}, QStringLiteral("the control has been destroyed")};
}

}  // namespace

int pixelsFromHimetric(int himetric) {
    return static_cast<int>(std::lround(himetric * kPixelsPerInch / kHimetricPerInch));
}
// One pixel is about 26.5 units, so rounding loses no pixels on a round trip: 1 pixel is stored as
// 26, and 26 * 96 / 2540 = 0.98 rounds back to 1.
int himetricFromPixels(int pixels) {
    return static_cast<int>(std::lround(pixels * kHimetricPerInch / kPixelsPerInch));
}

ControlSite::ControlSite(const ComponentLoader& loader, Control& control)
    : loader_(loader), control_(&control) {}

// The site deletes the control even if it has a parent widget. If it is already gone, the pointer
// is null and nothing happens.
ControlSite::~ControlSite() { delete control_.data(); }

ControlSite::Created ControlSite::create(ComponentLoader& loader, QStringView nameOrClsid,
                                         const PropertyBag* stored, QWidget* parent) {
    Loaded<Control> loaded = loader.createControl(nameOrClsid, parent);
    if (!loaded) {
        return {nullptr, loaded.error, loaded.message};
    }
    Control& control = *loaded.object;
    if (stored != nullptr) {
        const int width =
            pixelsFromHimetric(stored->read(QString::fromUtf16(kExtentXKey), std::int32_t{0}).toInt32());
        const int height =
            pixelsFromHimetric(stored->read(QString::fromUtf16(kExtentYKey), std::int32_t{0}).toInt32());
        // A missing extent reads as 0 and leaves the control's own size alone. The resize comes
        // before ReadProperties, so the control already has its stored size when it reads.
        if (width > 0 && height > 0) {
            control.resize(width, height);
        }
        control.ReadProperties(*stored);
    } else {
        control.InitProperties();
    }
    return {std::unique_ptr<ControlSite>(new ControlSite(loader, control)), LoadError::None, {}};
}

InvokeResult ControlSite::get(DispId dispId) {
    Arguments none;
    return control_ ? control_->invoke(dispId, MemberKind::PropertyGet, none) : destroyed();
}

InvokeResult ControlSite::put(DispId dispId, const Variant& value) {
    // invoke converts arguments in place, so it works on this copy and the caller's value stays as
    // it was.
    Arguments args{value};
    return control_ ? control_->invoke(dispId, MemberKind::PropertyPut, args) : destroyed();
}

InvokeResult ControlSite::call(DispId dispId, Arguments& args) {
    return control_ ? control_->invoke(dispId, MemberKind::Method, args) : destroyed();
}

InvokeResult ControlSite::call(DispId dispId) {
    Arguments none;
    return call(dispId, none);
}

PropertyBag ControlSite::save() const {
    PropertyBag bag;
    if (!control_) {
        return bag;
    }
    const Variant noExtent = std::int32_t{0};
    bag.write(QString::fromUtf16(kExtentXKey),
              static_cast<std::int32_t>(himetricFromPixels(control_->width())), noExtent);
    bag.write(QString::fromUtf16(kExtentYKey),
              static_cast<std::int32_t>(himetricFromPixels(control_->height())), noExtent);
    control_->WriteProperties(bag);
    return bag;
}

Loaded<PropertyPageDialog> ControlSite::makePropertyDialog(QWidget* owner) {
    if (!control_) {
        return {nullptr, LoadError::None, QStringLiteral("the control has been destroyed")};
    }
    std::vector<PropertyPage*> pages;
    // The pages have no parent until the dialog receives them, so if one cannot be made, those
    // already made must be deleted here.
    for (const QUuid& clsid : control_->classInfo().propertyPages) {
        Loaded<PropertyPage> page = loader_.createPropertyPage(clsid, nullptr);
        if (!page) {
            qDeleteAll(pages);
            return {nullptr, page.error, page.message};
        }
        pages.push_back(page.object);
    }
    return {new PropertyPageDialog(std::move(pages), {control_.data()}, owner), LoadError::None, {}};
}

}  // namespace components
