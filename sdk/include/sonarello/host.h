#pragma once

// Everything a program needs to host the Sonarello component: finding and creating it
// (ComponentLoader, ControlSite), calling it and hearing its events (Control, Variant),
// its settings (PropertyBag), its property pages (PropertyPageDialog), its type information
// and the component's frozen class id, program id, DISPIDs and event ids.
#include <sonarello/component_loader.h>
#include <sonarello/control.h>
#include <sonarello/control_site.h>
#include <sonarello/property_bag.h>
#include <sonarello/property_page.h>
#include <sonarello/sonarello_ids.h>
#include <sonarello/type_info.h>
#include <sonarello/variant.h>
