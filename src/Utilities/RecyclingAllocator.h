#ifndef UTILITIES_RECYCLINGALLOCATOR_H
#define UTILITIES_RECYCLINGALLOCATOR_H

#include <cstddef>
#include <new>

// Freed blocks of one size, kept by the thread that freed them for its next allocation of that
// size. Vectors and matrices are shared handles created and dropped by the dozen every cycle;
// recycling their blocks keeps the cycle off the heap. Each thread keeps a bounded number of
// blocks and returns them to the heap when it ends.
template <std::size_t Size>
class RecycledBlocks {
  public:
    static void* take() {
        State& state = local;
        if (state.head == nullptr) return ::operator new(Size);
        Block* block = state.head;
        state.head = block->next;
        --state.count;
        return block;
    }

    static void give(void* p) {
        State& state = local;
        if (state.closed || state.count >= kMaxKept) {
            ::operator delete(p);
            return;
        }
        if (!state.closing) {
            state.closing = true;
            static thread_local Closer closer;  // its destructor runs when the thread ends
            (void)closer;
        }
        Block* block = static_cast<Block*>(p);
        block->next = state.head;
        state.head = block;
        ++state.count;
    }

  private:
    static_assert(Size >= sizeof(void*), "a block must hold the free-list link");
    static constexpr std::size_t kMaxKept = 1024;

    struct Block {
        Block* next;
    };
    // Trivially destructible, so it is still readable while and after the thread's other
    // thread_local objects are destroyed: a block freed then goes straight back to the heap.
    struct State {
        Block* head;
        std::size_t count;
        bool closing;
        bool closed;
    };
    struct Closer {
        ~Closer() {
            State& state = local;
            while (state.head != nullptr) {
                Block* block = state.head;
                state.head = block->next;
                ::operator delete(block);
            }
            state.count = 0;
            state.closed = true;
        }
    };

    static inline thread_local State local{nullptr, 0, false, false};
};

// A standard allocator over RecycledBlocks for single objects (the shared blocks of
// std::allocate_shared); arrays go to the heap as usual.
template <typename T>
class RecyclingAllocator {
  public:
    using value_type = T;

    RecyclingAllocator() = default;
    template <typename U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned type");
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(RecycledBlocks<sizeof(T)>::take());
    }

    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        RecycledBlocks<sizeof(T)>::give(p);
    }

    template <typename U>
    bool operator==(const RecyclingAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const RecyclingAllocator<U>&) const {
        return false;
    }
};

#endif
