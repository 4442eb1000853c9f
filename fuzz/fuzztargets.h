#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

/// Fuzz targets: each takes any bytes and must neither crash nor run into
/// undefined behaviour; a refusal (the layer's own exception) is a fine
/// answer. libFuzzer calls them through fuzz/libfuzzer.cpp; test_fuzz_corpus
/// replays the seed corpus (fuzz/corpus/<target>/) through them.
namespace talvo::fuzz {

/// The Oracle translator: the bytes as statement text (UTF-8).
int translator(const std::uint8_t *data, std::size_t size);

/// The DIRF record writer (GravaLinhaQuery into the ANSI file) over one row
/// the database returns. Byte 0: the count of fields (signed); byte 1: the
/// kind of separation; then the separator and the row's values, each ended
/// by 0x1F. Checks that the line is one line with the fields it should have.
int recordWriter(const std::uint8_t *data, std::size_t size);
/// The record writer's rows come from the database connection registered
/// under `handle`.
void useDatabase(quint32 handle);

/// The binding-description parser (tools/bindgen): the bytes as a
/// description file.
int bindingParser(const std::uint8_t *data, std::size_t size);

/// The bank-slip JSON column map: look-ups and reads of its lists by the
/// keys and indexes the bytes give, then its release.
int columnMap(const std::uint8_t *data, std::size_t size);

} // namespace talvo::fuzz
