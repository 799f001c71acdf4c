#pragma once
// A working array for one computation: on the stack up to N elements, on the heap beyond, so
// the common small case allocates nothing. The elements start uninitialised.

#include <cstddef>
#include <vector>

namespace strellis::barcode {

template <typename T, std::size_t N> class TScratchBuffer {
public:
    explicit TScratchBuffer(std::size_t size) {
        if (size > N) {
            FHeap.resize(size);
            FData = FHeap.data();
        }
    }
    TScratchBuffer(const TScratchBuffer&) = delete;
    TScratchBuffer& operator=(const TScratchBuffer&) = delete;

    T* data() { return FData; }

private:
    T FLocal[N];
    std::vector<T> FHeap;
    T* FData = FLocal;
};

} // namespace strellis::barcode
