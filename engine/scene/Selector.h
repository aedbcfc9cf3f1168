// Identifies a scheduled member operation of a node, so it can be unscheduled by name later.
#pragma once

namespace ww {

class Node;

struct Selector {
    using WithDt = void (Node::*)(float);
    using NoArg = void (Node::*)();
    WithDt withDt = nullptr;
    NoArg noArg = nullptr;

    Selector() = default;
    template <class T>
    Selector(void (T::*m)(float)) : withDt(static_cast<WithDt>(m)) {}
    template <class T>
    Selector(void (T::*m)()) : noArg(static_cast<NoArg>(m)) {}

    bool operator==(const Selector& o) const { return withDt == o.withDt && noArg == o.noArg; }
    explicit operator bool() const { return withDt || noArg; }
    void invoke(Node* target, float dt) const;
};

}  // namespace ww
