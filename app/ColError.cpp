/*
 * Supplies the caption and limit text for the shared error dialog.
 */
#include "app/ColError.h"

TColError::TColError(QWidget* parent)
    : TFindError(parent, tr("Column Error"), tr("Fixed Column Error\nLimit: 10 - 253")) {
    setObjectName(QStringLiteral("ColError"));
}
