/*
 * Turns a store error code into fixed message text; the results are string literals, so callers
 * may keep the pointer and must not free it.
 */
#include "text/TextTypes.h"

const char* TextErrorMessage(int code) {
    switch (code) {
    case errOutOfMemory: return "insufficient memory for requested operation";
    case errTooManyParas: return "Current operation will exceed the maximum number of allowed paragraphs";
    case errCannotJoin: return "Cannot join paragraphs. New paragraph size exceeds maximum paragraph size";
    case errTextTooLarge: return "Current operation will exceed the maximum editor text size";
    case errParaTooLong: return "Current operation will exceed the maximum paragraph size";
    // errNone lands here too, so rule out success before asking for a message.
    default: return "Unknown Error condition";
    }
}
