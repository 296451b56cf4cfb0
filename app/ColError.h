#pragma once

// The message of a fixed wrap column the configuration dialog cannot take:
// caption "Column Error", the two lines "Fixed Column Error" and the limits.

#include "app/FindError.h"

class TColError : public TFindError {
    Q_OBJECT
public:
    explicit TColError(QWidget* parent);
};
