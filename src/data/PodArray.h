#pragma once

#include <algorithm>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace data::detail {

// A growable array of plain values kept with realloc: the C library grows and
// shrinks a large block in place (by remapping pages) where a std::vector
// would copy every element each time it doubles, and again to give back room.
template<typename T>
class PodArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    PodArray(PodArray &&other) noexcept { swap(other); }
    PodArray &operator=(PodArray &&other) noexcept
    {
        PodArray moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~PodArray() { std::free(m_data); }

    size_t size() const { return m_size; }
    T &operator[](size_t i) { return m_data[i]; }
    const T &operator[](size_t i) const { return m_data[i]; }

    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    void resize(size_t size, T fill)
    {
        if (size > m_capacity)
            reallocate(std::max(size, m_capacity + m_capacity / 2));
        std::fill(m_data + std::min(size, m_size), m_data + size, fill);
        m_size = size;
    }
    void squeeze()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }
    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    void reallocate(size_t capacity)
    {
        if (capacity == 0) {
            clear();
            return;
        }
        void *data = std::realloc(m_data, capacity * sizeof(T));
        if (!data)
            throw std::bad_alloc();
        m_data = static_cast<T *>(data);
        m_capacity = capacity;
    }
    void swap(PodArray &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace data::detail
