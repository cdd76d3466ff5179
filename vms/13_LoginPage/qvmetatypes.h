#pragma once
// The platform SDK's records travel through the session's signals, also queued across threads.
#include <QMetaType>

#include "QVPlayer.h"
#include "qv_records.h"

Q_DECLARE_METATYPE(QVPlayer *)
Q_DECLARE_METATYPE(QVDevice *)

// Registers the record pointer types with the meta-type system (idempotent).
void registerQvMetaTypes();
