#pragma once
// Moving one entry of a list to another place, the entries between shifting by one.

#include <utility>
#include <vector>

// from and to must both lie inside the list.
template <class T> void MoveItem(std::vector<T>& items, int from, int to) {
    T item = std::move(items[from]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}
