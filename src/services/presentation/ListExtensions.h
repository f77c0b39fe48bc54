#pragma once
// Small operations over the library's lists and sets. A "missing" collection is a null pointer.
//
//   if (ListExtensions::IsOneOf(type, {AdsType::Banner, AdsType::AppOpen})) ...
//   auto promo = ListExtensions::GetRandomItem(promos);   // T{} when there is none
#include "engine/core/Random.h"

#include <concepts>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <ranges>
#include <utility>

namespace services::ListExtensions {

template <class C>
concept Sized = requires(const C& c) {
    std::empty(c);
};

// True for a missing or empty collection.
template <class C> bool IsNullOrEmpty(const C* collection) { return !collection || std::empty(*collection); }
template <class C> bool IsNullOrEmpty(const std::shared_ptr<C>& collection) {
    return !collection || std::empty(*collection);
}
template <Sized C> bool IsNullOrEmpty(const C& collection) { return std::empty(collection); }

// The generator GetRandomItem uses when none is given (main thread).
inline std::mt19937& DefaultRandom() {
    static std::mt19937 generator = engine::NewRandomGenerator();
    return generator;
}

// A uniformly random element; the element type's empty value for an empty collection, without
// drawing a number.
template <std::ranges::forward_range C, class G>
std::ranges::range_value_t<C> GetRandomItem(const C& list, G& generator) {
    const auto n = static_cast<size_t>(std::ranges::distance(list));
    if (n == 0) return {};
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    return *std::next(std::ranges::begin(list), static_cast<std::ptrdiff_t>(pick(generator)));
}
template <std::ranges::forward_range C> std::ranges::range_value_t<C> GetRandomItem(const C& list) {
    return GetRandomItem(list, DefaultRandom());
}
template <std::ranges::forward_range C> std::ranges::range_value_t<C> GetRandomItem(const C* list) {
    return list ? GetRandomItem(*list) : std::ranges::range_value_t<C>{};
}

// True when `self` equals one of `elems`.
template <class T> bool IsOneOf(const T& self, std::initializer_list<T> elems) {
    for (const auto& e : elems)
        if (self == e) return true;
    return false;
}
template <class T, std::ranges::input_range R>
requires std::equality_comparable_with<const T&, std::ranges::range_reference_t<const R&>>
bool IsOneOf(const T& self, const R& elems) {
    for (const auto& e : elems)
        if (self == e) return true;
    return false;
}
template <class T, class... E>
requires(sizeof...(E) > 0 &&
         (std::equality_comparable_with<const T&, const E&> && ...)) bool IsOneOf(const T& self, const E&... elems) {
    return ((self == elems) || ...);
}

// Adds `self` to `coll`: at the end of a list, into a set. A missing collection is left alone.
template <class T, class C>
requires requires(C& c, T&& v) { c.push_back(std::forward<T>(v)); } || requires(C& c, T&& v) {
    c.insert(std::forward<T>(v));
}
void AddTo(T&& self, C& coll) {
    if constexpr (requires { coll.push_back(std::forward<T>(self)); })
        coll.push_back(std::forward<T>(self));
    else
        coll.insert(std::forward<T>(self));
}
template <class T, class C> void AddTo(T&& self, C* coll) {
    if (coll) AddTo(std::forward<T>(self), *coll);
}

} // namespace services::ListExtensions
