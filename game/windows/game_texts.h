#pragma once

// The wording that names the game's maker and the freeware notice, shared by the intro, the
// closing credits and the About window so the three always agree.
namespace windows::texts {

inline constexpr char kMaker[] = "Tavoliere";
inline constexpr char kMakerCapitals[] = "TAVOLIERE";
// What the game was written with, told without naming any product.
inline constexpr char kTool[] = "tanta pazienza e un compilatore";
inline constexpr char kFreeware[] = "Gioco freeware 2026";

}  // namespace windows::texts
