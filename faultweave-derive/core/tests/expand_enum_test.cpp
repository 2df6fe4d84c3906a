// Enum impls: an enum's source text in; its `Error` impl with the `source` and `provide` matches,
// its `Display` match, its `From` impls, the bounds gathered across the arms, and the spans of
// the generated source code out.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "expand_test_support.h"
#include "test_support.h"

namespace fw {
namespace {

using expand_test::derive;
using expand_test::derive_spans;
using expand_test::expect_outputs;
using expand_test::kSelfBounds;
using expand_test::impl;
using expand_test::provide_method;
using expand_test::source_method;
using test::canon;

// The tests run the derive on an enum's source and compare the impls it prints with expected text.
// That text is put together from the helpers here, which wrap a list of arms into the `source`,
// `provide` or `fmt` method, and `impl`, which takes the head and the body. The expected order is
// the `Error` impl with `source` before `provide`, then `Display`, then the `From` impls. One test
// searches the output for a single method, and the last one compares annotated spans instead of
// plain tokens.
std::string source_match(std::string_view arms) {
    return source_method("#[allow(deprecated)] match self { " + std::string(arms) + " }");
}

// Takes arms whose right side is a block, `E::A {..} => {}`, so they are written without commas
// between them, unlike the arms of `source_match`.
std::string provide_match(std::string_view arms) {
    return provide_method("#[allow(deprecated)] match self { " + std::string(arms) + " }");
}

// The `fmt` method of an enum: the lint allows stand on the match.
std::string fmt_match(std::string_view import, std::string_view scrutinee, std::string_view arms) {
    // The import stands before the match, so one import serves the arms that call `as_display()`;
    // an empty one leaves just the match. The scrutinee is a parameter because an enum without
    // variants needs `*self` where the others use `self`.
    return "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { " +
           std::string(import) +
           " #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match " +
           std::string(scrutinee) + " { " + std::string(arms) + " } }";
}

// Expected when at least one arm prints a field through `as_display()`. A field printed with
// `{:?}` or forwarded by a transparent variant does not call for it.
constexpr std::string_view kImportDisplay = "use faultweave::__private::AsDisplay as _;";
// Unlike the display import, this one stands inside the arm that forwards, and is repeated in each
// such arm.
constexpr std::string_view kImportProvide = "use faultweave::__private::FaultweaveProvide as _;";
// Reads a variable called `backtrace`, so an arm that uses it has to bind the field under that
// name, as in `1: backtrace` or `trace: backtrace`.
constexpr std::string_view kOffer = "request.provide_ref:: <std::backtrace::Backtrace>(backtrace);";


// The space after each piece keeps the end of one and the start of the next from running together
// into one token, as `where` and a following bound would.
std::string cat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) out.append(piece).append(" ");
    return out;
}

// The match is on `*self` because Rust treats a reference as inhabited: a match without arms is
// rejected on `&E` but accepted on the empty enum itself. With no variant to give a source or a
// backtrace, the `Error` impl has no methods. For `E<T>` the self bounds go on the `Error` impl
// and not on `Display`.
TEST(ExpandEnum, WithoutVariantsItStillShowsDisplay) {
    expect_outputs({
        {"enum E {}",
         impl("impl std::error::Error for E", "") +
             impl("impl ::core::fmt::Display for E", fmt_match("", "*self", ""))},
        {"enum E<T> {}",
         impl(cat({"impl<T> std::error::Error for E<T> where", kSelfBounds}), "") +
             impl("impl<T> ::core::fmt::Display for E<T>", fmt_match("", "*self", ""))},
    });
}

// Once one variant has a source, the match must cover the rest too, so a variant without one gets
// an arm returning `None`. Source arms use braces even for tuple variants, as in `{0:
// transparent}`, which lets them pick a field by index and skip the others with `..`. Display arms
// bind the full field list instead, `(_0, _1)`.
TEST(ExpandEnum, EveryVariantGetsASourceAndADisplayArm) {
    // In the second case `{0:?}` is rewritten to `{_0:?}` with the argument `_0 = _0`, as a plain
    // `0` would mean a positional argument of `write!`. In the third, `B` has its own format and
    // so does not inherit the enum's `transparent`.
    expect_outputs({
        {"enum E { #[error(\"a\")] A { source: Inner }, #[error(\"b\")] B }",
         impl("impl std::error::Error for E",
              source_match("E::A {source: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()), "
                           "E::B {..} => ::core::option::Option::None,")) +
             impl("impl ::core::fmt::Display for E",
                  fmt_match("", "self",
                            "E::A {source} => __formatter.write_str(\"a\"), "
                            "E::B {} => __formatter.write_str(\"b\"),"))},
        // A transparent variant forwards, even when its field is also a `#[from]` field.
        {"enum E { #[error(transparent)] A(#[from] Inner), #[error(\"{0:?}\")] B(u8, u8) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: transparent} => "
                           "std::error::Error::source(transparent.as_dyn_error()), "
                           "E::B {..} => ::core::option::Option::None,")) +
             impl("impl ::core::fmt::Display for E",
                  fmt_match("", "self",
                            "E::A (_0) => ::core::fmt::Display::fmt(_0, __formatter), "
                            "E::B (_0, _1) => ::core::write!(__formatter, \"{_0:?}\", _0 = _0),")) +
             impl("impl ::core::convert::From<Inner> for E",
                  "#[allow(deprecated)] fn from(source: Inner) -> Self { E::A { 0: source, } }")},
        // The enum's transparency goes to every variant without a display attribute of its own.
        {"#[error(transparent)] enum E { A { inner: Inner }, #[error(\"b {x}\")] B { x: u8 } }",
         impl("impl std::error::Error for E",
              source_match("E::A {inner: transparent} => "
                           "std::error::Error::source(transparent.as_dyn_error()), "
                           "E::B {..} => ::core::option::Option::None,")) +
             impl("impl ::core::fmt::Display for E",
                  fmt_match(kImportDisplay, "self",
                            "E::A {inner} => ::core::fmt::Display::fmt(inner, __formatter), "
                            "E::B {x} => ::core::write!(__formatter, \"b {x}\", "
                            "x = x.as_display()),"))},
        // Some transparent variants, the others without display: no `Display` impl.
        {"enum E { #[error(transparent)] A(Inner), B }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: transparent} => "
                           "std::error::Error::source(transparent.as_dyn_error()), "
                           "E::B {..} => ::core::option::Option::None,"))},
    });
}

// Bounds for a type parameter are collected over the variants and written as one predicate per
// impl: `{0}` in `A(T)` and `{0:?}` in `B(T)` give `T: Display + Debug`. `Error` and `Display`
// collect separately, so a format never adds a bound to the `Error` impl. The item's own
// predicates come first, then the collected ones, and on `Error` the self bounds last.
TEST(ExpandEnum, BoundsAreGatheredAcrossTheArms) {
    // In the first case the bound is on `T` and not on `Option<T>`, and the arm reaches the value
    // with `source.as_ref()?`, so a `None` field makes `source` itself return `None`.
    expect_outputs({
        // One `Option` layer is removed from a source type.
        {"enum E<T> { #[error(\"a\")] A { source: Option<T> } }",
         impl(cat({"impl<T> std::error::Error for E<T> where T: std::error::Error + 'static,",
                   kSelfBounds}),
              source_match("E::A {source: source, ..} => "
                           "::core::option::Option::Some(source.as_ref()? .as_dyn_error()),")) +
             impl("impl<T> ::core::fmt::Display for E<T>",
                  fmt_match("", "self", "E::A {source} => __formatter.write_str(\"a\"),"))},
        // The first arm's trait comes first.
        {"enum E<T> { #[error(\"{0}\")] A(T), #[error(\"{0:?}\")] B(T) }",
         impl(cat({"impl<T> std::error::Error for E<T> where", kSelfBounds}), "") +
             impl("impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display + "
                  "::core::fmt::Debug",
                  fmt_match(kImportDisplay, "self",
                            "E::A (_0) => ::core::write!(__formatter, \"{_0}\", "
                            "_0 = _0.as_display()), "
                            "E::B (_0) => ::core::write!(__formatter, \"{_0:?}\", _0 = _0),"))},
        // Nothing is looked for behind a reference.
        {"enum E<'a, T> { #[error(\"{0}\")] A(&'a T) }",
         impl(cat({"impl< 'a, T> std::error::Error for E< 'a, T> where", kSelfBounds}), "") +
             impl("impl< 'a, T> ::core::fmt::Display for E< 'a, T>",
                  fmt_match(kImportDisplay, "self",
                            "E::A (_0) => ::core::write!(__formatter, \"{_0}\", "
                            "_0 = _0.as_display()),"))},
        // A transparent arm bounds its field by `Error` (and `Display`), a source arm by
        // `Error + 'static`: two bounds for one type. The item's predicates stay first.
        {"#[error(transparent)] enum E<T> where T: Clone { A(T), #[error(\"b\")] B { source: T } }",
         impl(cat({"impl<T> std::error::Error for E<T> where T: Clone, T: std::error::Error + "
                   "std::error::Error + 'static,",
                   kSelfBounds}),
              source_match("E::A {0: transparent} => "
                           "std::error::Error::source(transparent.as_dyn_error()), "
                           "E::B {source: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),")) +
             impl("impl<T> ::core::fmt::Display for E<T> where T: Clone, T: "
                  "::core::fmt::Display",
                  fmt_match("", "self",
                            "E::A (_0) => ::core::fmt::Display::fmt(_0, __formatter), "
                            "E::B {source} => __formatter.write_str(\"b\"),"))},
    });
}

// An arm that has both forwards to the source before it offers its own backtrace. The standard
// `Request` keeps the first value it is given, so the order lets the backtrace of the inner error
// win over the one of the outer; swapping the two statements would change which one a caller sees.
TEST(ExpandEnum, ProvideArmsForwardToTheSourceAndOfferTheBacktrace) {
    // The method appears when some variant has a backtrace, and the other variants get `{}` to
    // keep the match complete. An optional field is opened with `if let`, since `?` cannot be used
    // in a method that returns nothing, and the inner name shadows the outer one. When a separate
    // field carries `#[backtrace]`, the source is left out of the pattern, because the arm no
    // longer reads it.
    expect_outputs({
        // Unit and tuple variants are matched with braced patterns.
        {"enum E { A, B(u8, Backtrace) }",
         impl("impl std::error::Error for E",
              provide_match(cat({"E::A {..} => {}", "E::B {1: backtrace, ..} => {", kOffer,
                                 "}"})))},
        // The full arm: a source, and a backtrace found by its type.
        {"enum E { A { #[source] cause: Inner, trace: Backtrace } }",
         impl("impl std::error::Error for E",
              source_match("E::A {cause: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),") +
                  provide_match(cat({"E::A {trace: backtrace, cause: source, ..} => {",
                                     kImportProvide, "source.faultweave_provide(request);",
                                     kOffer, "}"})))},
        {"enum E { A(#[source] Option<Inner> , Backtrace) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_ref()? .as_dyn_error()),") +
                  provide_match(cat({"E::A {1: backtrace, 0: source, ..} => {", kImportProvide,
                                     "if let ::core::option::Option::Some(source) = source { "
                                     "source.faultweave_provide(request); }",
                                     kOffer, "}"})))},
        // A `#[backtrace]` field beside the source: the backtrace is offered, nothing forwarded.
        {"enum E { A { #[source] cause: Inner, #[backtrace] trace: Option<Backtrace> } }",
         impl("impl std::error::Error for E",
              source_match("E::A {cause: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),") +
                  provide_match(cat({"E::A {trace: backtrace, ..} => {",
                                     "if let ::core::option::Option::Some(backtrace) = backtrace "
                                     "{",
                                     kOffer, "} }"})))},
        // A `#[backtrace]` source only forwards.
        {"enum E { A(#[from] #[backtrace] Inner), B(#[source] #[backtrace] Option<Inner>) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()), "
                           "E::B {0: source, ..} => "
                           "::core::option::Option::Some(source.as_ref()? .as_dyn_error()),") +
                  provide_match(cat({"E::A {0: source, ..} => {", kImportProvide,
                                     "source.faultweave_provide(request); }",
                                     "E::B {0: source, ..} => {", kImportProvide,
                                     "if let ::core::option::Option::Some(source) = source { "
                                     "source.faultweave_provide(request); } }"}))) +
             impl("impl ::core::convert::From<Inner> for E",
                  "#[allow(deprecated)] fn from(source: Inner) -> Self { E::A { 0: source, } }")},
        // A source whose type is also a backtrace type is one field: binding it twice would
        // not compile, so the arm only forwards, as a struct's method does.
        {"enum E { A(#[source] Backtrace) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),") +
                  provide_match(cat({"E::A {0: source, ..} => {", kImportProvide,
                                     "source.faultweave_provide(request); }"})))},
        // A transparent variant without a backtrace does not pass the request on.
        {"enum E { #[error(transparent)] A(Inner), #[error(\"b\")] B(Backtrace) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: transparent} => "
                           "std::error::Error::source(transparent.as_dyn_error()), "
                           "E::B {..} => ::core::option::Option::None,") +
                  provide_match(cat({"E::A {..} => {}", "E::B {0: backtrace, ..} => {", kOffer,
                                     "}"}))) +
             impl("impl ::core::fmt::Display for E",
                  fmt_match("", "self",
                            "E::A (_0) => ::core::fmt::Display::fmt(_0, __formatter), "
                            "E::B (_0) => __formatter.write_str(\"b\"),"))},
    });
}

// `#[backtrace]` on the field of a transparent variant asks for the wrapped error's backtrace: the
// request is passed on to it, and nothing is offered (the field is no `Backtrace`).
TEST(ExpandEnum, BacktraceOnATransparentFieldForwardsTheRequest) {
    // The variant's own `transparent` and the one inherited from the enum must give the same
    // method.
    for (std::string_view input :
         {"enum E { #[error(transparent)] A(#[backtrace] Inner), #[error(\"b\")] B }",
          "#[error(transparent)] enum E { A(#[backtrace] Inner), #[error(\"b\")] B }"}) {
        const std::string output = derive(input);
        // Searches for the method instead of comparing the whole output, so the other impls are
        // not pinned down here. The field is bound as `source`, although the `source` method calls
        // a transparent field `transparent`.
        EXPECT_NE(output.find(canon(provide_match(cat({"E::A {0: source, ..} => {",
                                                       kImportProvide,
                                                       "source.faultweave_provide(request); }",
                                                       "E::B {..} => {}"})))),
                  std::string::npos)
            << output;
        // Looks through the whole output, so an offer outside the expected method would be noticed
        // as well.
        EXPECT_EQ(output.find("provide_ref"), std::string::npos) << output;
    }
}

// The `From` impls take the item's where clause as written: for `E<T> where T: Debug` the `Error`
// impl also gains `T: Error + 'static`, while `From<T>` stays at `T: Debug`. A variant without
// `#[from]`, such as `D`, adds no impl.
TEST(ExpandEnum, FromImplsInVariantOrderWithTheItemsOwnWhereClause) {
    // What a generated `from` stores in the variant's backtrace field. `From::from` converts the
    // capture to the field's type, which for a plain `Backtrace` changes nothing.
    const std::string capture =
        "::core::convert::From::from(std::backtrace::Backtrace::capture())";
    // In the first case `A` has a source but no backtrace, so its provide arm is empty and only
    // `B` forwards. For an `Option<X>` field the impl takes a bare `X` and wraps it, `0:
    // Some(source)`, so a caller's `?` works on the inner error.
    expect_outputs({
        {"enum E { A(#[from] Inner), B { #[from] src: Other, backtrace: Backtrace }, D }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()), "
                           "E::B {src: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()), "
                           "E::D {..} => ::core::option::Option::None,") +
                  provide_match(cat({"E::A {..} => {}",
                                     "E::B {backtrace: backtrace, src: source, ..} => {",
                                     kImportProvide, "source.faultweave_provide(request);",
                                     kOffer, "}", "E::D {..} => {}"}))) +
             impl("impl ::core::convert::From<Inner> for E",
                  "#[allow(deprecated)] fn from(source: Inner) -> Self { E::A { 0: source, } }") +
             impl("impl ::core::convert::From<Other> for E",
                  "#[allow(deprecated)] fn from(source: Other) -> Self { E::B { src: source, "
                  "backtrace: " + capture + ", } }")},
        // Different keys, the same source type: both impls are emitted.
        {"enum E { A(#[from] Option<X>), B(#[from] X) }",
         impl("impl std::error::Error for E",
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_ref()? .as_dyn_error()), "
                           "E::B {0: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),")) +
             impl("impl ::core::convert::From<X> for E",
                  "#[allow(deprecated)] fn from(source: X) -> Self { E::A { 0: "
                  "::core::option::Option::Some(source), } }") +
             impl("impl ::core::convert::From<X> for E",
                  "#[allow(deprecated)] fn from(source: X) -> Self { E::B { 0: source, } }")},
        {"enum E<T> where T: Debug { A(#[from] T) }",
         impl(cat({"impl<T> std::error::Error for E<T> where T: Debug, T: std::error::Error + "
                   "'static,",
                   kSelfBounds}),
              source_match("E::A {0: source, ..} => "
                           "::core::option::Option::Some(source.as_dyn_error()),")) +
             impl("impl<T> ::core::convert::From<T> for E<T> where T: Debug",
                  "#[allow(deprecated)] fn from(source: T) -> Self { E::A { 0: source, } }")},
    });
}

// In the annotated text, `«cause»` says that the tokens after it carry the span of the source text
// `cause`, up to the next mark, and `«»` returns to the call site. The spans matter because rustc
// reports an error in generated code at the span of the tokens: a field type without the needed
// trait is then shown at the user's attribute or field.
TEST(ExpandEnum, ArmsAreSpannedAtTheAttributeOrFieldThatAskedForThem) {
    struct Case {
        std::string_view input;
        std::string_view spans;  // a piece of the annotated output
    };
    // In `source «cause» . as_ref ( ) ? «source» . as_dyn_error ( )` the binding is at the call
    // site, the unwrapping at the field's name and the conversion at the `#[source]` attribute. In
    // the forwarding cases `source` is read with the span it was bound with: the call site for the
    // pattern's binding, `cause` for the one that `if let` makes. A name's span also takes part in
    // macro hygiene, so changing one side alone could leave the name unresolved.
    const Case cases[] = {
        {"enum E { #[error(transparent)] A { inner: X } }",
         "«E» E «» :: «A» A «» { «inner» inner «» : transparent } => «transparent» std :: error :: "
         "Error :: source ( transparent . as_dyn_error ( ) ) «» , "},
        // Inherited: the enum's keyword.
        {"#[error(transparent)] enum E { A(X) }",
         "«E» E «» :: «A» A «» { «transparent» 0 «» : transparent } => «transparent» std :: "
         "error :: Error :: source ( transparent . as_dyn_error ( ) ) «» , "},
        {"enum E { #[error(\"a\")] A { #[source] cause: Option<X> } }",
         "«E» E «» :: «A» A «» { «cause» cause «» : source , .. } => :: core :: option :: Option "
         ":: Some ( source «cause» . as_ref ( ) ? «source» . as_dyn_error ( ) «» ) , "},
        // The transparent display binding keeps the member's span.
        {"enum E { #[error(transparent)] A(X) }",
         "«E» E «» :: «A» A «» ( «transparent» _0 «» ) => :: core :: fmt :: Display :: fmt ( "
         "«transparent» _0 «» , __formatter ) , "},
        // A forwarding statement is at the source member, but for the binding it reads and the
        // request.
        {"enum E { A { #[source] cause: X, trace: Backtrace } }",
         "; source «cause» . faultweave_provide ( «» request «cause» ) ; «» request . provide_ref"},
        {"enum E { A { #[source] cause: Option<X> , trace: Backtrace } }",
         "; «cause» if let :: core :: option :: Option :: Some ( source ) = «» source «cause» { "
         "source . faultweave_provide ( «» request «cause» ) ; } «» request . provide_ref"},
    };
    for (const Case& c : cases) {
        const std::string spans = derive_spans(c.input);
        // The pieces are not passed through `canon`, so they must match the annotated output to
        // the space, including the one at their end.
        EXPECT_NE(spans.find(c.spans), std::string::npos) << c.input << "\n" << spans;
    }
}

}  // namespace
}  // namespace fw
