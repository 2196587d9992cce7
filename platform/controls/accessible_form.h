#pragma once

namespace controls {

// Lets screen readers see a form's drawn controls as its children, after its windowed ones,
// and each drawn control that has a name (or a caption) as a text or a picture. Safe to call
// more than once.
void InstallAccessibleForms();

}  // namespace controls
