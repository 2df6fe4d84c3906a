// Struct impls: a struct's source text in; its `Error` impl (with the `source` and `provide`
// methods and the inferred bounds), its `Display` and `From` impls, and the spans of the
// generated source code out.
#include <gtest/gtest.h>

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

// The text of a whole `fmt` method around `body`. The parameter is named `__formatter`, so a body
// has to write to that name. The lint attribute belongs to the method itself, because a tuple
// field is bound to a name such as `_0` and then read, which that lint would otherwise report.
std::string fmt_method(std::string_view body) {
    return "#[allow(clippy::used_underscore_binding)] fn fmt(&self, __formatter: &mut "
           "::core::fmt::Formatter) -> ::core::fmt::Result { " +
           std::string(body) + " }";
}

// The statement that takes the struct apart before the message is written. `pattern` brings its
// own delimiters, as in `{}` for a unit struct, `(_0)` for a tuple field or `{a, b}` for named
// fields. Fields are bound even if the message does not mention them, as with `{source}` beside
// "failed", hence the allowance for unused variables. The trailing space lets the next statement
// be appended directly. Transparent impls go without this statement, since they read the field
// through `self`.
std::string let_self(std::string_view pattern) {
    return "#[allow(unused_variables, deprecated)] let Self " + std::string(pattern) +
           " = self; ";
}

// Expected in front of `let Self` as soon as one field is shown with a plain `{}`, because that
// field is passed through `.as_display()`, a method of this trait. A message made of literal text,
// or one that uses just `{:?}`, goes without the import. With "{0:x} {1}", field 1 is what brings
// it in.
constexpr std::string_view kImportDisplay = "use faultweave::__private::AsDisplay as _; ";


// A message without placeholders becomes a `write_str` call, one with placeholders a `write!` with
// named arguments. Those names must be legal inside a format string, so `{0}` turns into `{_0}`
// with `_0 = _0.as_display()`, and the raw identifier in `{r#type:?}` turns into `r_type`, whose
// argument still reads the binding `r#type`. `{}` is a valid pattern for a unit struct too, so
// `struct E;` needs no form of its own.
TEST(ExpandStruct, DisplayAttributeOrNeither) {
    expect_outputs({
        {"#[error(\"oops\")] struct E;",
         impl("impl std::error::Error for E", "") +
             impl("impl ::core::fmt::Display for E",
                  fmt_method(let_self("{}") + "__formatter.write_str(\"oops\")"))},
        // No display attribute, no `Display` impl.
        {"struct E { code: u8 }", impl("impl std::error::Error for E", "")},
        {"#[error(\"{0}\")] struct E(u8);",
         impl("impl std::error::Error for E", "") +
             impl("impl ::core::fmt::Display for E",
                  fmt_method(std::string(kImportDisplay) + let_self("(_0)") +
                             "::core::write!(__formatter, \"{_0}\", _0 = _0.as_display())"))},
        {"#[error(\"{r#type:?}\")] struct E { r#type: u8 }",
         impl("impl std::error::Error for E", "") +
             impl("impl ::core::fmt::Display for E",
                  fmt_method(let_self("{r#type}") +
                             "::core::write!(__formatter, \"{r_type:?}\", r_type = r#type)"))},
    });
}

// A transparent struct stands in for its field, so `source` returns what the field's own `source`
// returns and the field does not show up as a link in the chain. In the last case a field named
// `source` would otherwise give `Some(self.source)`. The `Error` bound here has no `'static`,
// unlike the one for a source field. `Display` hands the same formatter on, so width and other
// flags reach the field, and its bound stays out of the `Error` impl.
TEST(ExpandStruct, TransparentForwardsSourceAndDisplayToItsField) {
    expect_outputs({
        {"#[error(transparent)] struct S<E>(E);",
         impl(std::string("impl<E> std::error::Error for S<E> where E: std::error::Error, ") +
                  std::string(kSelfBounds),
              source_method("std::error::Error::source(self.0.as_dyn_error())")) +
             impl("impl<E> ::core::fmt::Display for S<E> where E: ::core::fmt::Display",
                  fmt_method("::core::fmt::Display::fmt(&self.0, __formatter)"))},
        // The field is forwarded as it is: an `Option` is neither stripped nor unwrapped.
        {"#[error(transparent)] struct S<E>(Option<E>);",
         impl("impl<E> std::error::Error for S<E> where Option<E> : std::error::Error, " +
                  std::string(kSelfBounds),
              source_method("std::error::Error::source(self.0.as_dyn_error())")) +
             impl("impl<E> ::core::fmt::Display for S<E> where Option<E> : ::core::fmt::Display",
                  fmt_method("::core::fmt::Display::fmt(&self.0, __formatter)"))},
        // Transparency wins over a source field.
        {"#[error(transparent)] struct S { source: Inner }",
         impl("impl std::error::Error for S",
              source_method("std::error::Error::source(self.source.as_dyn_error())")) +
             impl("impl ::core::fmt::Display for S",
                  fmt_method("::core::fmt::Display::fmt(&self.source, __formatter)"))},
    });
}

// The field itself is the next link in the chain, so its type needs `Error + 'static` to become
// the `&(dyn Error + 'static)` that `source` returns. For `Option<E>` the bound falls on the inner
// `E`, and `as_ref()?` returns `None` early when the field is empty. Other wrappers are not looked
// into: `Box<E>` is bounded as a whole. `#[from]` makes a field the source just as `#[source]`
// does. The bound stays in the `Error` impl; `Display` and `From` repeat just the item's own
// predicates.
TEST(ExpandStruct, SourceFieldAndTheBoundsItImplies) {
    expect_outputs({
        {"#[error(\"failed\")] struct S<E> { source: Option<E> }",
         impl("impl<E> std::error::Error for S<E> where E: std::error::Error + 'static, " +
                  std::string(kSelfBounds),
              source_method(
                  "::core::option::Option::Some(self.source.as_ref()? .as_dyn_error())")) +
             impl("impl<E> ::core::fmt::Display for S<E>",
                  fmt_method(let_self("{source}") + "__formatter.write_str(\"failed\")"))},
        {"struct S<E> { source: Box<E> }",
         impl("impl<E> std::error::Error for S<E> where Box<E> : std::error::Error + 'static, " +
                  std::string(kSelfBounds),
              source_method("::core::option::Option::Some(self.source.as_dyn_error())"))},
        // No type parameter in the type (behind a reference none is looked for): no bound.
        {"struct S { source: std::io::Error }",
         impl("impl std::error::Error for S",
              source_method("::core::option::Option::Some(self.source.as_dyn_error())"))},
        {"struct S<E> { #[source] cause: &'static E }",
         impl("impl<E> std::error::Error for S<E> where " + std::string(kSelfBounds),
              source_method("::core::option::Option::Some(self.cause.as_dyn_error())"))},
        // The item's own predicates come first, the `Self` bounds last.
        {"#[error(\"x\")] struct S<T> where T: Clone { #[from] source: T }",
         impl("impl<T> std::error::Error for S<T> where T: Clone, T: std::error::Error + "
              "'static, " +
                  std::string(kSelfBounds),
              source_method("::core::option::Option::Some(self.source.as_dyn_error())")) +
             impl("impl<T> ::core::fmt::Display for S<T> where T: Clone",
                  fmt_method(let_self("{source}") + "__formatter.write_str(\"x\")")) +
             impl("impl<T> ::core::convert::From<T> for S<T> where T: Clone",
                  "#[allow(deprecated)] fn from(source: T) -> Self { S { source: source, } }")},
    });
}

// A type parameter brings in the `Self` bounds even if no field mentions it, as with `T` beside
// `a: u8`. Lifetimes and const parameters do not, so the first struct gets no where clause
// although it is generic. The inputs are only expanded as text, which is why a struct with an
// unused parameter, an error in real Rust, can serve here. On the type side `const N: usize`
// shrinks to `N`.
TEST(ExpandStruct, SelfBoundsOnlyForTypeParameters) {
    expect_outputs({
        {"#[error(\"x\")] struct S<'a, const N: usize> { name: &'a str }",
         impl("impl< 'a, const N: usize> std::error::Error for S< 'a, N>", "") +
             impl("impl< 'a, const N: usize> ::core::fmt::Display for S< 'a, N>",
                  fmt_method(let_self("{name}") + "__formatter.write_str(\"x\")"))},
        {"struct S<T> { a: u8 }",
         impl("impl<T> std::error::Error for S<T> where " + std::string(kSelfBounds), "")},
    });
}

// The traits asked of one type are gathered into a single predicate. In the second case `b:?`
// comes first in the text, but `a` is the first field, so the bound still reads `Display + Debug`
// while the `write!` arguments keep the order of the text. In the third case `{0:x}` asks
// `LowerHex` of `Vec<T>` as a whole, and `&'static T` adds nothing, because a parameter behind a
// reference does not count. Fields shown with something other than `{}` are passed without
// `.as_display()`.
TEST(ExpandStruct, DisplayBoundsFollowTheFieldsFormattingTraitsByPosition) {
    expect_outputs({
        {"#[error(\"{a} {b:?}\")] struct S<T> { a: T, b: T }",
         impl("impl<T> std::error::Error for S<T> where " + std::string(kSelfBounds), "") +
             impl("impl<T> ::core::fmt::Display for S<T> where T: ::core::fmt::Display + "
                  "::core::fmt::Debug",
                  fmt_method(std::string(kImportDisplay) + let_self("{a, b}") +
                             "::core::write!(__formatter, \"{a} {b:?}\", a = a.as_display(), "
                             "b = b)"))},
        // The implied set is walked by field position, not by order in the text.
        {"#[error(\"{b:?} {a}\")] struct S<T> { a: T, b: T }",
         impl("impl<T> std::error::Error for S<T> where " + std::string(kSelfBounds), "") +
             impl("impl<T> ::core::fmt::Display for S<T> where T: ::core::fmt::Display + "
                  "::core::fmt::Debug",
                  fmt_method(std::string(kImportDisplay) + let_self("{a, b}") +
                             "::core::write!(__formatter, \"{b:?} {a}\", b = b, "
                             "a = a.as_display())"))},
        // Only fields whose type mentions a parameter are bounded.
        {"#[error(\"{0:x} {1}\")] struct S<T>(Vec<T> , &'static T);",
         impl("impl<T> std::error::Error for S<T> where " + std::string(kSelfBounds), "") +
             impl("impl<T> ::core::fmt::Display for S<T> where Vec<T> : ::core::fmt::LowerHex",
                  fmt_method(std::string(kImportDisplay) + let_self("(_0, _1)") +
                             "::core::write!(__formatter, \"{_0:x} {_1}\", _0 = _0, "
                             "_1 = _1.as_display())"))},
    });
}

// One struct that calls for all four parts, so that their order is fixed along with their content.
// The backtrace field has no attribute and is recognised by its type. `From` has just the source
// to work with, so it fills that field with a new capture, passed through `From::from` because the
// field is not an `Option`.
TEST(ExpandStruct, ErrorImplHoldsSourceThenProvideThenDisplayThenFrom) {
    expect_outputs({
        {"#[error(\"x\")] struct S { #[from] source: Inner, backtrace: Backtrace }",
         impl("impl std::error::Error for S",
              source_method("::core::option::Option::Some(self.source.as_dyn_error())") +
                  provide_method("use faultweave::__private::FaultweaveProvide as _; "
                                 "self.source.faultweave_provide(request); "
                                 "request.provide_ref:: <std::backtrace::Backtrace>("
                                 "&self.backtrace);")) +
             impl("impl ::core::fmt::Display for S",
                  fmt_method(let_self("{source, backtrace}") + "__formatter.write_str(\"x\")")) +
             impl("impl ::core::convert::From<Inner> for S",
                  "#[allow(deprecated)] fn from(source: Inner) -> Self { S { source: source, "
                  "backtrace: ::core::convert::From::from(std::backtrace::Backtrace::capture()), "
                  "} }")},
    });
}

// Expected at the start of a `provide` body that forwards to a source, since `faultweave_provide`
// is a method of this trait. A struct with just a backtrace has nothing to forward to and goes
// without it.
constexpr std::string_view kImportProvide = "use faultweave::__private::FaultweaveProvide as _; ";

// The `source` method for a field that is not an `Option`. `member` is what follows `self.`, so a
// tuple field is given by its index: "0" yields `self.0.as_dyn_error()`. Cases with an `Option`
// source write the text out, because they need `.as_ref()?` in between.
std::string some_source(std::string_view member) {
    return source_method("::core::option::Option::Some(self." + std::string(member) +
                         ".as_dyn_error())");
}

TEST(ExpandStruct, ProvideForwardsToTheSourceThenOffersTheBacktrace) {
    const std::string offer = "request.provide_ref:: <std::backtrace::Backtrace>";
    expect_outputs({
        {"struct S { backtrace: Backtrace }",
         impl("impl std::error::Error for S", provide_method(offer + "(&self.backtrace);"))},
        {"struct S { source: Inner, backtrace: std::backtrace::Backtrace }",
         impl("impl std::error::Error for S",
              some_source("source") +
                  provide_method(std::string(kImportProvide) +
                                 "self.source.faultweave_provide(request); " + offer +
                                 "(&self.backtrace);"))},
        // Unlike an enum variant, a struct forwards and offers also when `#[backtrace]` marks
        // another field than the source.
        {"struct S { #[source] a: Inner, #[backtrace] b: Backtrace }",
         impl("impl std::error::Error for S",
              some_source("a") + provide_method(std::string(kImportProvide) +
                                                "self.a.faultweave_provide(request); " + offer +
                                                "(&self.b);"))},
        // The source is the backtrace: it is only forwarded.
        {"struct S { #[backtrace] source: Inner }",
         impl("impl std::error::Error for S",
              some_source("source") + provide_method(std::string(kImportProvide) +
                                                     "self.source.faultweave_provide(request);"))},
        {"struct S { source: Option<Inner>, #[backtrace] trace: Option<Backtrace> }",
         impl("impl std::error::Error for S",
              source_method("::core::option::Option::Some(self.source.as_ref()? "
                            ".as_dyn_error())") +
                  provide_method(std::string(kImportProvide) +
                                 "if let ::core::option::Option::Some(source) = &self.source { "
                                 "source.faultweave_provide(request); } "
                                 "if let ::core::option::Option::Some(backtrace) = &self.trace { " +
                                 offer + "(backtrace); }"))},
        // `#[backtrace]` on a transparent struct's field: the wrapped error's backtrace.
        {"#[error(transparent)] struct S(#[backtrace] Inner);",
         impl("impl std::error::Error for S",
              source_method("std::error::Error::source(self.0.as_dyn_error())") +
                  provide_method(std::string(kImportProvide) +
                                 "self.0.faultweave_provide(request);")) +
             impl("impl ::core::fmt::Display for S",
                  fmt_method("::core::fmt::Display::fmt(&self.0, __formatter)"))},
        {"struct S(#[source] Inner, Backtrace);",
         impl("impl std::error::Error for S",
              some_source("0") + provide_method(std::string(kImportProvide) +
                                                "self.0.faultweave_provide(request); " + offer +
                                                "(&self.1);"))},
    });
}

// The argument is called `source` whatever the field is called, and tuple structs are built with
// braces too, as in `E { 0: source, }`, so one form serves both kinds. For `Option<Option<X>>` the
// argument is `Option<X>`, so passing `None` stores `Some(None)`, not an empty field. A capture
// for an optional backtrace is wrapped in `Some` directly, where a plain one goes through
// `From::from`.
TEST(ExpandStruct, FromBuildsTheValueFromTheSourceAlone) {
    const std::string from = "#[allow(deprecated)] fn from";
    const std::string capture = "std::backtrace::Backtrace::capture()";
    expect_outputs({
        {"struct E { #[from] source: io::Error }",
         impl("impl std::error::Error for E", some_source("source")) +
             impl("impl ::core::convert::From<io::Error> for E",
                  from + "(source: io::Error) -> Self { E { source: source, } }")},
        {"struct E(#[from] io::Error);",
         impl("impl std::error::Error for E", some_source("0")) +
             impl("impl ::core::convert::From<io::Error> for E",
                  from + "(source: io::Error) -> Self { E { 0: source, } }")},
        // A backtrace field beside the source gets a fresh capture.
        {"struct E { #[from] source: Inner, #[backtrace] trace: Option<Backtrace> }",
         impl("impl std::error::Error for E",
              some_source("source") +
                  provide_method(std::string(kImportProvide) +
                                 "self.source.faultweave_provide(request); "
                                 "if let ::core::option::Option::Some(backtrace) = &self.trace { "
                                 "request.provide_ref:: <std::backtrace::Backtrace>(backtrace); "
                                 "}")) +
             impl("impl ::core::convert::From<Inner> for E",
                  from + "(source: Inner) -> Self { E { source: source, trace: "
                         "::core::option::Option::Some(" + capture + "), } }")},
        // The `#[from]` field is the backtrace: nothing to capture.
        {"struct E { #[from] #[backtrace] source: Inner }",
         impl("impl std::error::Error for E",
              some_source("source") + provide_method(std::string(kImportProvide) +
                                                     "self.source.faultweave_provide(request);")) +
             impl("impl ::core::convert::From<Inner> for E",
                  from + "(source: Inner) -> Self { E { source: source, } }")},
        // One `Option` layer is taken off the argument and put back on the field.
        {"struct E { #[from] source: Option<io::Error> }",
         impl("impl std::error::Error for E",
              source_method("::core::option::Option::Some(self.source.as_ref()? "
                            ".as_dyn_error())")) +
             impl("impl ::core::convert::From<io::Error> for E",
                  from + "(source: io::Error) -> Self { E { source: "
                         "::core::option::Option::Some(source), } }")},
        {"struct E { #[from] source: Option<Option<X> > }",
         impl("impl std::error::Error for E",
              source_method("::core::option::Option::Some(self.source.as_ref()? "
                            ".as_dyn_error())")) +
             impl("impl ::core::convert::From<Option<X> > for E",
                  from + "(source: Option<X>) -> Self { E { source: "
                         "::core::option::Option::Some(source), } }")},
        // A transparent struct's field may be a `#[from]` field too.
        {"#[error(transparent)] struct E(#[from] Inner);",
         impl("impl std::error::Error for E",
              source_method("std::error::Error::source(self.0.as_dyn_error())")) +
             impl("impl ::core::fmt::Display for E",
                  fmt_method("::core::fmt::Display::fmt(&self.0, __formatter)")) +
             impl("impl ::core::convert::From<Inner> for E",
                  from + "(source: Inner) -> Self { E { 0: source, } }")},
    });
}

// Spans decide which piece of the user's source the Rust compiler underlines when generated code
// does not type-check. If a `#[source]` field's type is not an error, for example, the failing
// `.as_dyn_error()` call carries the span of `source` in the attribute, so the message points
// there and not at the derive as a whole.
TEST(ExpandStruct, SourceCodeIsSpannedAtTheAttributeThatAskedForIt) {
    // In `spans`, a label stands where the covered text changes, and the tokens after it share
    // that label until the next one. A piece that opens without a label therefore continues the
    // span in force before it: the leading `;`, which ends the `use` line, is still at the call
    // site.
    struct Case {
        std::string_view input;
        std::string_view spans;  // a piece of the annotated output
    };
    // Take `#[source] cause: Option<E>`: `self .` is at «source», `cause . as_ref ( ) ?` at
    // «cause», `. as_dyn_error ( )` at «source» again, and the closing parenthesis of `Some` back
    // at «». A named `source: E` shows one label for the whole expression, because the field's
    // name and the covered text are the same word. A tuple field has no name to point at, so with
    // a message its index takes the span of the literal, written «"x"».
    const Case cases[] = {
        // Transparent: all but the member at the `transparent` keyword (a positional member's
        // own span is that keyword too).
        {"#[error(transparent)] struct S(E);",
         "«transparent» std :: error :: Error :: source ( self . 0 . as_dyn_error ( ) ) «» } "},
        {"#[error(transparent)] struct S { inner: E }",
         "«transparent» std :: error :: Error :: source ( self . «inner» inner «transparent» . "
         "as_dyn_error ( ) ) «» } "},
        // A source field: `.as_ref()?` at the member, the rest of the expression at the
        // `source` path of `#[source]`, the `Some` call at the call site.
        {"#[error(\"x\")] struct S<E> { #[source] cause: Option<E> }",
         "; :: core :: option :: Option :: Some ( «source» self . «cause» cause . as_ref ( ) ? "
         "«source» . as_dyn_error ( ) «» ) } "},
        {"struct S { #[from] cause: E }",
         "; :: core :: option :: Option :: Some ( «from» self . «cause» cause «from» . "
         "as_dyn_error ( ) «» ) } "},
        // Without an attribute, the field's name.
        {"struct S { source: E }",
         "; :: core :: option :: Option :: Some ( «source» self . source . as_dyn_error ( ) «» ) "
         "} "},
        // The transparent `Display` call is at the call site but for the member.
        {"#[error(transparent)] struct S { inner: E }",
         "{ :: core :: fmt :: Display :: fmt ( & self . «inner» inner «» , __formatter ) } "},
        // Forwarding to the source at its member, but for the request.
        {"#[error(\"x\")] struct S(#[source] E, Backtrace);",
         "; «\"x\"» self . 0 . faultweave_provide ( «» request «\"x\"» ) ; «» request . "
         "provide_ref :: < std :: backtrace :: Backtrace > ( & self . «\"x\"» 1 «» ) ; } "},
        {"struct S { #[source] cause: Option<E>, backtrace: Backtrace }",
         "; «cause» if let :: core :: option :: Option :: Some ( source ) = & self . cause { "
         "source . faultweave_provide ( «» request «cause» ) ; } «» request . provide_ref"},
        // A `From` impl: the type and the identifiers keep their spans, the rest is made here.
        {"#[error(\"x\")] struct E(#[from] Inner);",
         ":: core :: convert :: From < «Inner» Inner «» > for «E» E «» { # [ allow ( deprecated ) ] "
         "fn from ( source : «Inner» Inner «» ) -> Self { «E» E «» { «\"x\"» 0 «» : source , } } } "},
    };
    // A row checks one stretch of the output, so an input may come twice: `struct S { inner: E }`
    // is there once for its `source` method and once for its `Display` impl.
    for (const Case& c : cases) {
        // An input that does not parse is reported as a failure inside this call and yields empty
        // text, so the search below fails for it as well.
        const std::string spans = derive_spans(c.input);
        // A substring search leaves the rest of the output unchecked; the tests above compare
        // whole outputs, though without spans. The full annotated text is printed on a mismatch,
        // since the piece alone would not show which label moved.
        EXPECT_NE(spans.find(c.spans), std::string::npos) << c.input << "\n" << spans;
    }
}

}  // namespace
}  // namespace fw
