#pragma once

// The exceptions the editor components raise. Each class has its fixed
// message; ETedException carries the error code as well, which is the
// store's error code for EEditorError and 0 for the others.

#include <stdexcept>
#include <string>

#include "text/TextTypes.h"

class ETedException : public std::runtime_error {
public:
    explicit ETedException(const std::string& message, int errorCode = 0)
        : std::runtime_error(message), ErrorCode(errorCode) {}

    int ErrorCode;
};

class EControllerError : public ETedException {
public:
    using ETedException::ETedException;
};

class ENoControllerAssigned : public EControllerError {
public:
    ENoControllerAssigned() : EControllerError("No Controller assigned") {}
};

class ECmdProcessorError : public ETedException {
public:
    using ETedException::ETedException;
};

class EDuplicateCommand : public ECmdProcessorError {
public:
    EDuplicateCommand() : ECmdProcessorError("Duplicate command found while adding a new command to the table") {}
};

class ETableNotFound : public ECmdProcessorError {
public:
    ETableNotFound() : ECmdProcessorError("Command table not found or command table index out of range") {}
};

class EEditorError : public ETedException {
public:
    // An error code of the paragraph store, with the message the user sees.
    explicit EEditorError(int errorCode) : ETedException(TextErrorMessage(errorCode), errorCode) {}

protected:
    explicit EEditorError(const std::string& message) : ETedException(message) {}
};

class EInvalidLineOrCol : public EEditorError {
public:
    EInvalidLineOrCol() : EEditorError(std::string("Invalid line or column")) {}
};

class EInvalidLineOrPara : public EEditorError {
public:
    EInvalidLineOrPara() : EEditorError(std::string("Invalid line or paragraph index")) {}
};

class EFixedFontError : public ETedException {
public:
    using ETedException::ETedException;
};

class EInvalidFixedFont : public EFixedFontError {
public:
    EInvalidFixedFont() : EFixedFontError("Invalid font assignment. Font must be a fixed font") {}
};

class EInvalidFontParam : public EFixedFontError {
public:
    // The message stands word for word, spelling included.
    EInvalidFontParam() : EFixedFontError("Invalid font assignemnt. Font must be a TFont or TTedFixedFont") {}
};
