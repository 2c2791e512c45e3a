#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ColumnVector.h"

// Rows held one, two or four bytes wide, whichever the values need, in the vector
// of that width; no memory while the width is 0. The smallest number of each type
// stands for empty (0 for unsigned ids), so an empty value stays empty when the
// rows are widened. IntColumn and TextColumn say what the values mean.
template <class T8, class T16, class T32> class NarrowColumn {
public:
    int width() const { return m_width; }
    bool allocated() const { return m_width != 0; }
    void release()
    {
        m_width = 0;
        ColumnVector<T8>().swap(m8);
        ColumnVector<T16>().swap(m16);
        ColumnVector<T32>().swap(m32);
    }
    const char* rawData() const
    {
        if (m_width == 1)
            return reinterpret_cast<const char*>(m8.data());
        if (m_width == 2)
            return reinterpret_cast<const char*>(m16.data());
        return reinterpret_cast<const char*>(m32.data());
    }
    size_t rawBytes() const { return size_t(m_width) * rowsHeld(); }
    // Makes the column `width` bytes wide over `rows` rows for a pass that writes
    // every row: the memory held is kept when it has that shape already (the old
    // values stay until overwritten), otherwise it is replaced.
    void reshape(size_t rows, int width)
    {
        if (m_width == width && rowsHeld() == rows)
            return;
        release();
        m_width = width;
        WholeColumnWrite whole;
        withRows([&](auto& c) { c.resize(rows); });
    }
    // The rows as an array of the current width (the caller checks width()).
    T8* rows8() { return m8.data(); }
    T16* rows16() { return m16.data(); }
    T32* rows32() { return m32.data(); }
    size_t memoryBytes() const { return m8.capacity() + m16.capacity() * 2 + m32.capacity() * 4; }

protected:
    template <class C> using RowType = typename std::remove_reference_t<C>::value_type;
    template <class T> static constexpr T emptyOf() { return std::numeric_limits<T>::min(); }
    // A four-byte value, empty included, in the type T of a width it fits.
    template <class T> static constexpr T narrowed(T32 v) { return v == emptyOf<T32>() ? emptyOf<T>() : T(v); }

    size_t rowsHeld() const { return m_width == 1 ? m8.size() : m_width == 2 ? m16.size() : m32.size(); }
    // Calls f with the vector of the current width, which must not be 0.
    template <class F> void withRows(F&& f)
    {
        if (m_width == 1)
            f(m8);
        else if (m_width == 2)
            f(m16);
        else
            f(m32);
    }
    // Every one of `rows` rows v (a four-byte value that fits the width).
    void assignAll(size_t rows, T32 v)
    {
        WholeColumnWrite whole;
        withRows([&](auto& c) { c.assign(rows, narrowed<RowType<decltype(c)>>(v)); });
    }
    void append(T32 v)
    {
        withRows([&](auto& c) { c.push_back(narrowed<RowType<decltype(c)>>(v)); });
    }
    // Makes the rows at least `need` bytes wide: `rows` empty rows when nothing is
    // held yet, the held rows widened otherwise.
    void ensureWidth(size_t rows, int need)
    {
        WholeColumnWrite whole;
        if (!m_width) {
            m_width = need;
            withRows([&](auto& c) { c.assign(rows, emptyOf<RowType<decltype(c)>>()); });
            return;
        }
        if (need <= m_width)
            return;
        if (need == 2) {
            m16 = widened<T16>(m8);
            ColumnVector<T8>().swap(m8);
        } else {
            m32 = m_width == 1 ? widened<T32>(m8) : widened<T32>(m16);
            ColumnVector<T8>().swap(m8);
            ColumnVector<T16>().swap(m16);
        }
        m_width = need;
    }
    // Takes `rows` stored rows of the given width (0: none); false, and nothing
    // held, when the width or the size is off.
    bool takeRaw(int width, const char* data, size_t bytes, size_t rows)
    {
        release();
        if (width == 0)
            return bytes == 0;
        if ((width != 1 && width != 2 && width != 4) || bytes != rows * size_t(width))
            return false;
        m_width = width;
        WholeColumnWrite whole;
        withRows([&](auto& c) {
            c.resize(rows);
            std::memcpy(c.data(), data, bytes);
        });
        return true;
    }

    int m_width = 0;
    ColumnVector<T8> m8;
    ColumnVector<T16> m16;
    ColumnVector<T32> m32;

private:
    template <class To, class From> static ColumnVector<To> widened(const ColumnVector<From>& from)
    {
        ColumnVector<To> to(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            to[i] = from[i] == emptyOf<From>() ? emptyOf<To>() : To(from[i]);
        return to;
    }
};
