// Which backtrace a derived error provides: its own backtrace field, the one of its source, or
// none, for structs, enum variants and errors built by `From`. A disabled backtrace (what
// `Backtrace::capture` gives without RUST_BACKTRACE) is provided like any other, so tests compare
// addresses rather than contents.
#![feature(error_generic_member_access)]
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::backtrace::Backtrace;
use std::error::{request_ref, Error as StdError};
use std::io;
use std::num::ParseIntError;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("traced")]
struct Traced {
    backtrace: Backtrace,
}

fn traced() -> Traced {
    Traced { backtrace: Backtrace::capture() }
}

/// Whether `error` provides exactly `expected`, not some other backtrace.
fn provides(error: &dyn StdError, expected: &Backtrace) -> bool {
    request_ref::<Backtrace>(error).is_some_and(|provided| std::ptr::eq(provided, expected))
}

fn provides_none(error: &dyn StdError) -> bool {
    request_ref::<Backtrace>(error).is_none()
}

#[derive(Error, Debug)]
#[error("full path")]
struct FullPath {
    trace: std::backtrace::Backtrace,
}

#[derive(Error, Debug)]
#[error("optional")]
struct Optional {
    #[backtrace]
    trace: Option<Backtrace>,
}

// Without `#[backtrace]`, an `Option<Backtrace>` field is no backtrace field.
#[derive(Error, Debug)]
#[error("optional, unmarked")]
struct OptionalUnmarked {
    trace: Option<Backtrace>,
}

#[derive(Error, Debug)]
#[error("forwards")]
struct ForwardsToSource {
    #[backtrace]
    #[source]
    inner: Traced,
}

#[derive(Error, Debug)]
#[error("source and own")]
struct SourceAndOwn<S> {
    #[source]
    inner: S,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("source and marked own")]
struct SourceAndMarkedOwn {
    #[source]
    inner: Traced,
    #[backtrace]
    trace: Backtrace,
}

#[derive(Error, Debug)]
#[error("optional source")]
struct OptionalSource {
    source: Option<Traced>,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("boxed source")]
struct BoxedSource(#[source] Box<dyn StdError + Send + Sync>, Backtrace);

#[derive(Error, Debug)]
enum Variants {
    #[error("full")]
    Full {
        #[source]
        inner: Traced,
        backtrace: Backtrace,
    },
    #[error("full, io")]
    FullIo(#[source] io::Error, Backtrace),
    #[error("full, optional source")]
    FullOptional {
        #[source]
        inner: Option<Traced>,
        backtrace: Backtrace,
    },
    #[error("forward")]
    Forward(
        #[from]
        #[backtrace]
        Traced,
    ),
    #[error("own only")]
    OwnOnly {
        #[source]
        inner: Traced,
        #[backtrace]
        trace: Backtrace,
    },
    #[error("maybe")]
    Maybe {
        #[backtrace]
        trace: Option<Backtrace>,
    },
    #[error("plain")]
    Plain,
    #[error(transparent)]
    Transparent(Box<Traced>),
}

#[derive(Error, Debug)]
#[error("io with backtrace")]
struct IoWithBacktrace {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error("io with optional backtrace")]
struct IoWithOptionalBacktrace {
    #[from]
    source: io::Error,
    #[backtrace]
    trace: Option<Backtrace>,
}

#[derive(Error, Debug)]
#[error("generic with backtrace")]
struct GenericWithBacktrace<E> {
    #[from]
    source: E,
    backtrace: Backtrace,
}

#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentForward(
    #[from]
    #[backtrace]
    Traced,
);

// `#[backtrace]` on a transparent field: the wrapped error's backtrace, whatever its type.
#[derive(Error, Debug)]
#[error(transparent)]
struct TransparentMarked(#[backtrace] Traced);

#[derive(Error, Debug)]
enum TransparentMarkedVariants {
    #[error(transparent)]
    Concrete {
        #[backtrace]
        inner: Traced,
    },
    #[error(transparent)]
    Boxed(#[backtrace] Box<dyn StdError + Send + Sync>),
    #[error("own")]
    Own(Backtrace),
}

#[derive(Error, Debug)]
enum Converted {
    #[error("io")]
    Io {
        #[from]
        source: io::Error,
        backtrace: Backtrace,
    },
    #[error("parse")]
    Parse(#[from] ParseIntError, Backtrace),
    #[error("traced")]
    Traced(
        #[from]
        #[backtrace]
        Traced,
    ),
}

#[test]
fn structs_provide_their_backtrace_field() {
    let own = traced();
    assert!(provides(&own, &own.backtrace));

    let full_path = FullPath { trace: Backtrace::capture() };
    assert!(provides(&full_path, &full_path.trace));

    let some = Optional { trace: Some(Backtrace::capture()) };
    assert!(provides(&some, some.trace.as_ref().unwrap()));
    assert!(provides_none(&Optional { trace: None }));

    let unmarked = OptionalUnmarked { trace: Some(Backtrace::capture()) };
    assert!(provides_none(&unmarked));
    assert!(unmarked.trace.is_some());
}

#[test]
fn structs_forward_to_their_source_first() {
    let forwards = ForwardsToSource { inner: traced() };
    assert!(provides(&forwards, &forwards.inner.backtrace));

    let traced_source = SourceAndOwn { inner: traced(), backtrace: Backtrace::capture() };
    assert!(provides(&traced_source, &traced_source.inner.backtrace));
    let io_source = SourceAndOwn { inner: io::Error::other("io"), backtrace: Backtrace::capture() };
    assert!(provides(&io_source, &io_source.backtrace));

    let marked = SourceAndMarkedOwn { inner: traced(), trace: Backtrace::capture() };
    assert!(provides(&marked, &marked.inner.backtrace));

    let some = OptionalSource { source: Some(traced()), backtrace: Backtrace::capture() };
    assert!(provides(&some, &some.source.as_ref().unwrap().backtrace));
    let none = OptionalSource { source: None, backtrace: Backtrace::capture() };
    assert!(provides(&none, &none.backtrace));

    let boxed = BoxedSource(Box::new(traced()), Backtrace::capture());
    let inner: &Traced = boxed.0.downcast_ref().unwrap();
    assert!(provides(&boxed, &inner.backtrace));
    let boxed_io = BoxedSource(Box::new(io::Error::other("io")), Backtrace::capture());
    assert!(provides(&boxed_io, &boxed_io.1));
}

#[test]
fn enum_variants_provide_per_arm() {
    let full = Variants::Full { inner: traced(), backtrace: Backtrace::capture() };
    let Variants::Full { inner, .. } = &full else { unreachable!() };
    assert!(provides(&full, &inner.backtrace));

    let full_io = Variants::FullIo(io::Error::other("io"), Backtrace::capture());
    let Variants::FullIo(_, own) = &full_io else { unreachable!() };
    assert!(provides(&full_io, own));

    let optional =
        Variants::FullOptional { inner: Some(traced()), backtrace: Backtrace::capture() };
    let Variants::FullOptional { inner: Some(inner), .. } = &optional else { unreachable!() };
    assert!(provides(&optional, &inner.backtrace));
    let empty = Variants::FullOptional { inner: None, backtrace: Backtrace::capture() };
    let Variants::FullOptional { backtrace, .. } = &empty else { unreachable!() };
    assert!(provides(&empty, backtrace));

    let forward = Variants::from(traced());
    let Variants::Forward(inner) = &forward else { unreachable!() };
    assert!(provides(&forward, &inner.backtrace));

    // A `#[backtrace]` field beside the source: the variant offers its own and does not forward.
    let own_only = Variants::OwnOnly { inner: traced(), trace: Backtrace::capture() };
    let Variants::OwnOnly { trace, .. } = &own_only else { unreachable!() };
    assert!(provides(&own_only, trace));

    let maybe = Variants::Maybe { trace: Some(Backtrace::capture()) };
    let Variants::Maybe { trace: Some(trace) } = &maybe else { unreachable!() };
    assert!(provides(&maybe, trace));
    assert!(provides_none(&Variants::Maybe { trace: None }));

    assert!(provides_none(&Variants::Plain));
    // A transparent variant without a backtrace field does not pass the request on.
    let transparent = Variants::Transparent(Box::new(traced()));
    assert!(provides_none(&transparent));
    assert_eq!(transparent.to_string(), "traced");
}

fn read() -> Result<(), IoWithBacktrace> {
    Err(io::Error::other("read"))?
}

fn parse(text: &str) -> Result<u8, Converted> {
    Ok(text.parse()?)
}

#[test]
fn from_captures_a_backtrace_field() {
    let capture_status = Backtrace::capture().status();

    let error = read().unwrap_err();
    assert!(provides(&error, &error.backtrace));
    assert_eq!(error.backtrace.status(), capture_status);
    assert_eq!(error.source().unwrap().to_string(), "read");

    let optional = IoWithOptionalBacktrace::from(io::Error::other("x"));
    let trace = optional.trace.as_ref().expect("From fills an optional backtrace");
    assert!(provides(&optional, trace));
    assert_eq!(trace.status(), capture_status);

    let generic = GenericWithBacktrace::from(traced());
    assert!(provides(&generic, &generic.source.backtrace));
    let generic_io = GenericWithBacktrace::from(io::Error::other("y"));
    assert!(provides(&generic_io, &generic_io.backtrace));

    let transparent = TransparentForward::from(traced());
    assert!(provides(&transparent, &transparent.0.backtrace));
    assert_eq!(transparent.to_string(), "traced");
}

#[test]
fn from_captures_a_backtrace_in_variants() {
    let io: Converted = io::Error::other("io").into();
    let Converted::Io { backtrace, .. } = &io else { unreachable!() };
    assert!(provides(&io, backtrace));

    let parsed = parse("x").unwrap_err();
    let Converted::Parse(_, backtrace) = &parsed else { unreachable!() };
    assert!(provides(&parsed, backtrace));
    assert_eq!(parse("9").unwrap(), 9);

    let forwarded = Converted::from(traced());
    let Converted::Traced(inner) = &forwarded else { unreachable!() };
    assert!(provides(&forwarded, &inner.backtrace));
}

#[test]
fn backtrace_on_a_transparent_field_is_the_wrapped_errors() {
    let marked = TransparentMarked(traced());
    assert!(provides(&marked, &marked.0.backtrace));
    assert_eq!(marked.to_string(), "traced");

    let concrete = TransparentMarkedVariants::Concrete { inner: traced() };
    let TransparentMarkedVariants::Concrete { inner } = &concrete else { unreachable!() };
    assert!(provides(&concrete, &inner.backtrace));

    let boxed = TransparentMarkedVariants::Boxed(Box::new(traced()));
    let TransparentMarkedVariants::Boxed(inner) = &boxed else { unreachable!() };
    let inner: &Traced = inner.downcast_ref().unwrap();
    assert!(provides(&boxed, &inner.backtrace));
    assert!(provides_none(&TransparentMarkedVariants::Boxed(Box::new(io::Error::other("io")))));

    let own = TransparentMarkedVariants::Own(Backtrace::capture());
    let TransparentMarkedVariants::Own(trace) = &own else { unreachable!() };
    assert!(provides(&own, trace));
}

// Errors whose tokens a `macro_rules!` macro mixes: the fields (and so the spans of the forwarding
// statements) come from the caller, the derive from the macro's body.
macro_rules! fields_from_caller {
    ($name:ident { $($field:ident: $ty:ty),* }, $enum:ident) => {
        #[derive(Error, Debug)]
        #[error("struct")]
        struct $name {
            $($field: $ty,)*
        }

        #[derive(Error, Debug)]
        enum $enum {
            #[error("variant")]
            Variant { $($field: $ty,)* },
            #[error(transparent)]
            Transparent(#[backtrace] Traced),
        }
    };
}

fields_from_caller!(MacroMade { source: Option<Traced>, own: Backtrace }, MacroMadeVariants);

#[test]
fn macro_made_errors_forward_and_offer() {
    let some = MacroMade { source: Some(traced()), own: Backtrace::capture() };
    assert!(provides(&some, &some.source.as_ref().unwrap().backtrace));
    let none = MacroMade { source: None, own: Backtrace::capture() };
    assert!(provides(&none, &none.own));

    let variant = MacroMadeVariants::Variant { source: Some(traced()), own: Backtrace::capture() };
    let MacroMadeVariants::Variant { source: Some(inner), .. } = &variant else { unreachable!() };
    assert!(provides(&variant, &inner.backtrace));
    let transparent = MacroMadeVariants::Transparent(traced());
    let MacroMadeVariants::Transparent(inner) = &transparent else { unreachable!() };
    assert!(provides(&transparent, &inner.backtrace));
}
