#pragma once

// The pictures of the document window's tool buttons: the desktop's icon
// theme where it has them, else pictures of our own, so that the buttons
// never show empty.

#include <QIcon>

enum class TToolGlyph { New, Open, Save, Find, Replace, Check };

QIcon ToolIcon(TToolGlyph glyph);
