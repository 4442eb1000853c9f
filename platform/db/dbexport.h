/*
 * Exports marked classes where TALVO_DB_BUILDING is defined, and imports them elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(TALVO_DB_BUILDING)
#define TALVO_DB_EXPORT Q_DECL_EXPORT
#else
#define TALVO_DB_EXPORT Q_DECL_IMPORT
#endif
