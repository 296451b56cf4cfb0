#pragma once

// The program's version, as the About box, the frame's caption and
// `tessaly --version` show it.

inline constexpr const char ProgramVersion[] = "3.0";
