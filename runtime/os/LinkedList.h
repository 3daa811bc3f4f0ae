#pragma once
// The program's own doubly linked list with head and tail sentinels.
//
// It holds the options of a command, the members of a JSON object, the
// elements of a JSON array and short lists of numbers and texts. The list
// owns its nodes and the values in them; pointer values are not deleted.
//
// get(index) keeps the position of the element it last reached, so a walk
// by index (0, 1, 2, ...) steps one node per call instead of starting at
// the head each time; any change to the list other than an append forgets
// that position.

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace quovarn {

template <typename T>
class LinkedList {
    struct Node {
        Node* next = nullptr;
        Node* prev = nullptr;
        T value{};
        Node() = default;
        explicit Node(const T& v) : value(v) {}
        explicit Node(T&& v) : value(std::move(v)) {}
    };

public:
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(Node* node) : node_(node) {}

        // At the end when the node has no next node (the tail sentinel), or
        // when the iterator designates no node at all.
        bool isEnd() const { return node_ == nullptr || node_->next == nullptr; }

        T& operator*() const { return isEnd() ? sharedDefault() : node_->value; }
        T* operator->() const { return isEnd() ? nullptr : &node_->value; }

        Iterator& operator++()
        {
            if (!isEnd())
                node_ = node_->next;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }

        bool operator==(const Iterator& other) const { return node_ == other.node_; }
        bool operator!=(const Iterator& other) const { return node_ != other.node_; }

    private:
        friend class LinkedList;
        Node* node_ = nullptr;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;

    LinkedList() { init(); }

    LinkedList(std::initializer_list<T> values)
    {
        init();
        for (const T& v : values)
            append(v);
    }

    // The integer instance's construction from a count and that many values;
    // surplus counts beyond the values given are ignored.
    template <typename... V, typename U = T,
              typename = std::enable_if_t<std::is_integral_v<U> && (std::is_integral_v<V> && ...)>>
    explicit LinkedList(int count, V... values)
    {
        init();
        const T given[] = {T(0), T(values)...};
        int n = count < int(sizeof...(V)) ? count : int(sizeof...(V));
        for (int i = 0; i < n; ++i)
            append(given[i + 1]);
    }

    LinkedList(const LinkedList& other)
    {
        init();
        assign(other);
    }

    LinkedList& operator=(const LinkedList& other)
    {
        assign(other);
        return *this;
    }

    // Takes the other's nodes (their addresses stay the same, so iterators
    // on them stay valid); the other is left empty.
    LinkedList(LinkedList&& other) noexcept : LinkedList() { swap(other); }

    // Exchanges the nodes of the two lists (no node is copied or moved).
    void swap(LinkedList& other) noexcept
    {
        std::swap(found_, other.found_);
        std::swap(count_, other.count_);
        std::swap(head_, other.head_);
        std::swap(tail_, other.tail_);
        std::swap(cursor_, other.cursor_);
        std::swap(cursorIndex_, other.cursorIndex_);
    }

    ~LinkedList()
    {
        clear();
        delete head_;
        delete tail_;
    }

    int32_t getCount() const { return count_; }
    int32_t size() const { return count_; }
    bool isEmpty() const { return head_->next == tail_; }
    bool wasFound() const { return found_ != 0; }

    void append(const T& value) { linkBefore(tail_, value); }
    // Appends a value the caller no longer needs, without copying it.
    void append(T&& value) { linkBefore(tail_, std::move(value)); }
    void prepend(const T& value) { linkBefore(head_->next, value); }

    // Inserts after the position's node (at the end: appends; on the head:
    // prepends) and answers an iterator on the first element equal to the
    // value. An iterator on no node inserts nothing.
    Iterator insert(const T& value, Iterator position)
    {
        Node* at = position.node_;
        if (at == nullptr)
            return find(value);
        if (at == tail_)
            append(value);
        else if (at == head_)
            prepend(value);
        else
            linkBefore(at->next, value);
        return find(value);
    }

    // The element at the index; the list grows with default values first
    // when the index is at or past the count. The walk starts from the
    // nearest of the head, the tail and the position last reached.
    T& get(int32_t index)
    {
        if (index < 0)
            index = 0;
        while (count_ <= index)
            append(T{});
        Node* node = head_;
        int32_t at = -1;
        if (cursor_ != nullptr && distance(cursorIndex_, index) < distance(at, index)) {
            node = cursor_;
            at = cursorIndex_;
        }
        if (distance(count_, index) < distance(at, index)) {
            node = tail_;
            at = count_;
        }
        for (; at < index; ++at)
            node = node->next;
        for (; at > index; --at)
            node = node->prev;
        cursor_ = node;
        cursorIndex_ = index;
        return node->value;
    }

    Iterator find(const T& value)
    {
        found_ = 0;
        for (Node* n = head_->next; n != tail_; n = n->next) {
            if (n->value == value) {
                found_ = 1;
                return Iterator(n);
            }
        }
        return end();
    }

    void remove(const T& value)
    {
        Iterator it = find(value);
        if (found_)
            unlink(it.node_);
    }

    // Removes the element an iterator designates; answers the next position.
    Iterator erase(Iterator position)
    {
        Node* n = position.node_;
        if (n == nullptr || n == head_ || n == tail_)
            return position;
        Node* next = n->next;
        unlink(n);
        return Iterator(next);
    }

    void clear()
    {
        while (head_->next != tail_)
            unlink(head_->next);
    }

    void assign(const LinkedList& other)
    {
        if (&other == this)
            return;
        clear();
        for (Node* n = other.head_->next; n != other.tail_; n = n->next)
            append(n->value);
    }

    // Iterator on the last element (the head sentinel when empty).
    Iterator last() const { return Iterator(tail_->prev); }
    Iterator begin() const { return Iterator(head_->next); }
    Iterator end() const { return Iterator(tail_); }
    Iterator beforeBegin() const { return Iterator(head_); }

private:
    static T& sharedDefault()
    {
        static T value{};
        return value;
    }

    static int32_t distance(int32_t a, int32_t b) { return a < b ? b - a : a - b; }
    void forgetPosition() { cursor_ = nullptr; }

    void init()
    {
        head_ = new Node();
        tail_ = new Node();
        head_->next = tail_;
        tail_->prev = head_;
    }

    void linkBefore(Node* before, const T& value) { link(before, new Node(value)); }
    void linkBefore(Node* before, T&& value) { link(before, new Node(std::move(value))); }

    void link(Node* before, Node* n)
    {
        // An append moves no element to another index.
        if (before != tail_)
            forgetPosition();
        n->next = before;
        n->prev = before->prev;
        before->prev->next = n;
        before->prev = n;
        ++count_;
    }

    void unlink(Node* n)
    {
        forgetPosition();
        n->prev->next = n->next;
        n->next->prev = n->prev;
        delete n;
        --count_;
    }

    uint8_t found_ = 0;
    int32_t count_ = 0;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    // The node get last reached and its index (none while null).
    Node* cursor_ = nullptr;
    int32_t cursorIndex_ = 0;
};

} // namespace quovarn

using quovarn::LinkedList;
