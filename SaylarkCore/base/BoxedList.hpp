#pragma once
// A list kept as one pointer, for the record fields that most records leave
// empty (a std::vector takes three pointers, empty or not). It is a plain
// value with the std::vector interface the records' users need: copying
// copies the elements, equality compares them in order (an empty list is
// empty however it came to be), and it reads as a `const std::vector<T>&`
// wherever one is asked for, without a copy. Iterators are pointers; any
// change may move the elements, as with std::vector.
//
// Thread contract: none of its own; like any value, readable from several
// threads at once and written by one at a time.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace saylark {

template <class T>
class BoxedList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    BoxedList() noexcept = default;
    BoxedList(std::initializer_list<T> items) { assignVector(std::vector<T>(items)); }
    BoxedList(const std::vector<T>& items) { assignVector(std::vector<T>(items)); }
    BoxedList(std::vector<T>&& items) { assignVector(std::move(items)); }
    BoxedList(const BoxedList& other) : BoxedList(other.items()) {}
    BoxedList(BoxedList&&) noexcept = default;
    BoxedList& operator=(const BoxedList& other) {
        if (this != &other) assignVector(std::vector<T>(other.items()));
        return *this;
    }
    BoxedList& operator=(BoxedList&&) noexcept = default;
    BoxedList& operator=(std::initializer_list<T> items) { return assignVector(std::vector<T>(items)); }
    BoxedList& operator=(const std::vector<T>& items) { return assignVector(std::vector<T>(items)); }
    BoxedList& operator=(std::vector<T>&& items) { return assignVector(std::move(items)); }

    // The elements as a vector: an empty one (shared, never changed) when there are none.
    const std::vector<T>& items() const { return items_ ? *items_ : none(); }
    operator const std::vector<T>&() const { return items(); }
    // The vector itself, made when there was none, for changes the list does not offer.
    std::vector<T>& edit() {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }

    std::size_t size() const noexcept { return items_ ? items_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    T* data() noexcept { return items_ ? items_->data() : nullptr; }
    const T* data() const noexcept { return items_ ? items_->data() : nullptr; }
    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + size(); }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size(); }
    const T* cbegin() const noexcept { return begin(); }
    const T* cend() const noexcept { return end(); }

    T& operator[](std::size_t i) { return (*items_)[i]; }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    T& at(std::size_t i) { return checked(i); }
    const T& at(std::size_t i) const { return checked(i); }
    T& front() { return (*items_).front(); }
    const T& front() const { return (*items_).front(); }
    T& back() { return (*items_).back(); }
    const T& back() const { return (*items_).back(); }

    void reserve(std::size_t count) { edit().reserve(count); }
    void push_back(const T& item) { edit().push_back(item); }
    void push_back(T&& item) { edit().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return edit().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { items_->pop_back(); }
    void clear() noexcept { items_.reset(); }
    T* erase(const T* at) { return erase(at, at + 1); }
    T* erase(const T* first, const T* last) {
        if (first == last) return const_cast<T*>(first);
        const auto offset = first - data();
        items_->erase(items_->begin() + offset, items_->begin() + (last - data()));
        return data() + offset;
    }
    template <class It>
    void assign(It first, It last) {
        assignVector(std::vector<T>(first, last));
    }

    friend bool operator==(const BoxedList& a, const BoxedList& b) { return a.items() == b.items(); }
    friend bool operator==(const BoxedList& a, const std::vector<T>& b) { return a.items() == b; }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    BoxedList& assignVector(std::vector<T>&& items) {
        if (items.empty()) items_.reset();
        else items_ = std::make_unique<std::vector<T>>(std::move(items));
        return *this;
    }
    T& checked(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("BoxedList::at");
        return (*items_)[i];
    }

    std::unique_ptr<std::vector<T>> items_;
};

}  // namespace saylark
