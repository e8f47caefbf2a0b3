#pragma once
// The driver's commands of the shown language:
//   language            the language the screen shows now, the settings
//                       file's choice and the languages shipped
//   language CODE       shows CODE (auto: the system's) for this run; the
//                       settings file is not changed; a code without texts
//                       shows English
//   translate TEXT      TEXT (the rest of the line) as the screen shows it
// The driver's other answers and the log stay in English whatever is shown.

#include "engine/driver/driver.h"

rw::DriverCommands languageDriverCommands();
