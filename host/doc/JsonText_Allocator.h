// Private to the JSON text's sources (JsonText.cpp and JsonText_<part>.cpp): where their memory comes from. The
// tree's lists and the builder's stacks are FlatLists; the library's reader takes its blocks through
// CheckedAllocator. Both take every block from malloc and throw std::bad_alloc when it has none, which the
// callers turn into a status.
// What these private headers declare (namespace jsontext, and the tree) is hidden inside the host's library:
// the calls between its sources go straight to their targets, never through the library's symbol table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace [[gnu::visibility("hidden")]] jsontext {

// Every block the library takes comes from malloc through here. The library does not check what its allocator
// answers (its stacks and buffers would be written through a null pointer), so a failure is thrown as
// std::bad_alloc, which leaves the library's objects as they were; the callers turn it into a status.
class CheckedAllocator {
public:
    void* Malloc(size_t size)
    {
        if (size == 0) return nullptr;
        void* block = std::malloc(size);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    void* Realloc(void* original, size_t, size_t newSize)
    {
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        void* block = std::realloc(original, newSize);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    static void Free(void* block) { std::free(block); }
};

// A list of plain values in one block of memory from malloc, doubled by realloc as it grows (which may move a
// large block by remapping its pages rather than by copying it): reaching an element is one index, and a run of
// elements is copied in at once.
template <typename T>
class FlatList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    FlatList() = default;
    FlatList(const FlatList&) = delete;
    FlatList& operator=(const FlatList&) = delete;
    ~FlatList() { std::free(fData); }

    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    T* data() { return fData; }
    const T* data() const { return fData; }
    T& operator[](size_t index) { return fData[index]; }
    const T& operator[](size_t index) const { return fData[index]; }
    const T& back() const { return fData[fSize - 1]; }
    // Keeps the first size elements (all of them empties the list), and the room for what comes next.
    void resize_down(size_t size) { fSize = size; }
    void push_back(const T& value)
    {
        if (fSize == fCapacity) Grow(1);
        fData[fSize++] = value;
    }
    // Room for count elements in all, so that the list does not grow until it holds more.
    void reserve(size_t count)
    {
        if (count > fCapacity) Grow(count - fSize);
    }
    // Room for count more elements at the end, which the caller fills.
    T* extend(size_t count)
    {
        if (fCapacity - fSize < count) Grow(count);
        T* const at = fData + fSize;
        fSize += count;
        return at;
    }
    void append(const T* first, size_t count)
    {
        if (count == 0) return;
        T* const to = extend(count);
        // Most runs are short (the values of a small object or list): those are copied here, a constant size at a
        // time, rather than through a call.
        constexpr size_t kStep = 32 / sizeof(T);
        if (count <= 4 * kStep) {
            size_t i = 0;
            for (; i + kStep <= count; i += kStep) std::memcpy(to + i, first + i, kStep * sizeof(T));
            for (; i < count; ++i) to[i] = first[i];
        } else {
            std::memcpy(to, first, count * sizeof(T));
        }
    }

private:
    [[gnu::noinline]] void Grow(size_t count)
    {
        const size_t capacity = std::max({fSize + count, 2 * fCapacity, size_t(64)});
        if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* const block = std::realloc(fData, capacity * sizeof(T));
        if (block == nullptr) throw std::bad_alloc();
        fData = static_cast<T*>(block);
        fCapacity = capacity;
    }

    T* fData = nullptr;
    size_t fSize = 0;
    size_t fCapacity = 0;
};

}  // namespace jsontext
