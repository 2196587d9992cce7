#pragma once

namespace sonarello {

// Shows the component's About window modally, with no owner; returns when it is closed.
void showAboutWindow();

}  // namespace sonarello
