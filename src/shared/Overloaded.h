#pragma once

// The lambdas of one std::visit as one callable:
//   std::visit(Overloaded{[](const A &) { … }, [](const B &) { … }}, variant);
template<class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
