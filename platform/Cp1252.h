#pragma once

// Windows-1252 text against QString, at the edges where document bytes meet
// Qt: painting and captions one way, typed and pasted text the other.

#include <QString>

#include <string>
#include <string_view>

// Every byte gives one character (see Cp1252Table.h), so the length of the
// result is the number of bytes.
QString QStringFromCp1252(std::string_view bytes);

// Pasted text: a character the code page cannot hold becomes "?", so the
// rest of the text keeps its place. *unfit, when given, counts them, so the
// user can be told.
std::string Cp1252FromPasted(const QString& text, int* unfit = nullptr);

// Typed text: a character the code page cannot hold is not inserted; *unfit
// counts them, so the key can be refused aloud.
std::string Cp1252FromTyped(const QString& text, int* unfit = nullptr);

// The first character of text that has no Windows-1252 byte, so the user can
// be told which one a document cannot hold; empty when every character has
// one.
QString FirstForeignCharacter(const QString& text);
