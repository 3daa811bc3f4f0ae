#pragma once
// The program's own growable array (`ArrayList` behind the abstract `List`)
// and its cursor `ArrayListIterator`.
//
// Elements are held by value; a list of pointers owns only the array of
// pointers, never the objects they point to. Count and capacity are 16 bits,
// the capacity grows by 4 elements at a time.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace quovarn {

template <typename T>
class List {
public:
    virtual ~List() = default;

    virtual T get(uint16_t index) = 0;
    virtual int add(T item) = 0;
    virtual void sort(int (*compare)(const void*, const void*)) = 0;
    virtual void remove(uint16_t index) = 0;

    uint16_t getCount() const { return count_; }
    T operator[](uint16_t index) { return get(index); }

protected:
    uint16_t count_ = 0;
    uint16_t capacity_ = 0;
};

template <typename T>
class ArrayList : public List<T> {
public:
    // The largest number of elements a list can hold: the count is 16 bits.
    static constexpr uint16_t kMaxCount = 0xFFFF;

    explicit ArrayList(uint16_t initialCapacity = 0)
    {
        if (initialCapacity > 0) {
            data_ = new T[initialCapacity]();
            this->capacity_ = initialCapacity;
        }
    }

    ArrayList(const ArrayList& other) : List<T>()
    {
        copyFrom(other);
    }

    ArrayList& operator=(const ArrayList& other)
    {
        if (this != &other) {
            delete[] data_;
            data_ = nullptr;
            this->count_ = 0;
            this->capacity_ = 0;
            copyFrom(other);
        }
        return *this;
    }

    ~ArrayList() override { delete[] data_; }

    // No bounds check: callers pass indexes below the count.
    T get(uint16_t index) override { return data_[index]; }

    // Appends a copy of the item. Answers 0; -1 only when the list already
    // holds the most elements a 16-bit count can describe (nothing is added
    // then, instead of wrapping the capacity to a tiny array).
    int add(T item) override
    {
        if (this->count_ >= this->capacity_) {
            if (this->capacity_ == kMaxCount)
                return -1;
            unsigned grown = unsigned(this->capacity_) + 4u;
            uint16_t newCapacity = grown > kMaxCount ? kMaxCount : uint16_t(grown);
            T* bigger = new T[newCapacity]();
            for (uint16_t i = 0; i < this->count_; ++i)
                bigger[i] = std::move(data_[i]);
            delete[] data_;
            data_ = bigger;
            this->capacity_ = newCapacity;
        }
        data_[this->count_] = std::move(item);
        ++this->count_;
        return 0;
    }

    void sort(int (*compare)(const void*, const void*)) override
    {
        if (this->count_ < 2 || compare == nullptr)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::qsort(data_, this->count_, sizeof(T), compare);
        } else {
            std::stable_sort(data_, data_ + this->count_,
                             [compare](const T& a, const T& b) { return compare(&a, &b) < 0; });
        }
    }

    void remove(uint16_t index) override
    {
        if (index >= this->count_)
            return;
        for (uint16_t i = index; i + 1 < this->count_; ++i)
            data_[i] = std::move(data_[i + 1]);
        --this->count_;
        data_[this->count_] = T();
    }

    uint16_t getCapacity() const { return this->capacity_; }

    // The elements in order, in place: a range-for over the list reads
    // each element without copying it (get answers a copy, which for a
    // record element is the whole record). Adding or removing elements
    // ends such a walk's validity.
    T* begin() { return data_; }
    T* end() { return data_ + this->count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + this->count_; }

private:
    void copyFrom(const ArrayList& other)
    {
        if (other.capacity_ > 0) {
            data_ = new T[other.capacity_]();
            this->capacity_ = other.capacity_;
            for (uint16_t i = 0; i < other.count_; ++i)
                data_[i] = other.data_[i];
            this->count_ = other.count_;
        }
    }

    T* data_ = nullptr;
};

// A cursor over a List; it does not own the list and reads its count anew
// on every isDone.
template <typename T>
class ArrayListIterator {
public:
    ArrayListIterator(List<T>* list, uint16_t start = 0) : list_(list), position_(start) {}
    explicit ArrayListIterator(List<T>& list, uint16_t start = 0) : list_(&list), position_(start) {}
    virtual ~ArrayListIterator() = default;

    void reset() { position_ = 0; }
    bool isDone() const { return list_ == nullptr || position_ >= list_->getCount(); }
    void next() { ++position_; }
    T current() { return list_->get(position_); }
    uint16_t position() const { return position_; }

private:
    List<T>* list_;
    uint16_t position_;
};

} // namespace quovarn

using quovarn::ArrayList;
using quovarn::ArrayListIterator;
using quovarn::List;
