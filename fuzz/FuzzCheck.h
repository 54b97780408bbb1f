#pragma once
// What the harnesses share: a failed property stops the run with a message (libFuzzer then keeps
// the input as a crash; the replay program reports the file).

#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, (what));                       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The bytes as text: an odd first byte takes the rest as UTF-16 (every unit, lone surrogates
// and code 0 too), an even one as UTF-8.
inline QString fuzzText(const unsigned char* data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] & 1) {
        QString text;
        for (size_t i = 1; i + 1 < size; i += 2)
            text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
        return text;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
}
