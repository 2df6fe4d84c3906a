// Generic errors: the derive infers the bounds that the generated impls need (formatting traits
// of displayed fields, `Error` on sources and transparent fields) and keeps the item's own
// generics and where clauses. Each item here compiles only if the inferred bounds are right, and
// the Debug-only and Display-only instantiations show that no stronger bound was inferred.
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::error::Error as StdError;
use std::fmt;
use std::io;
use std::marker::PhantomData;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("leaf")]
struct Leaf;

/// Displays but is not `Debug`.
struct DisplayOnly;

impl fmt::Display for DisplayOnly {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("display only")
    }
}

/// `Debug` without asking the same of `T`, so that `T` needs nothing but what the format asks.
macro_rules! opaque_debug {
    ($($name:ident),*) => {$(
        impl<T> fmt::Debug for $name<T> {
            fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
                formatter.write_str(stringify!($name))
            }
        }
    )*};
}

#[derive(Error)]
#[error("shown: {0}")]
struct Shown<T>(T);

#[derive(Error)]
#[error("named: [{value:>5}]")]
struct NamedShown<T> {
    value: T,
}

#[derive(Error)]
#[error("debug: {0:?}")]
struct Debugged<T>(T);

#[derive(Error)]
#[error("in a vec: {0:?}")]
struct InVec<T>(Vec<T>);

opaque_debug!(Shown, NamedShown, Debugged, InVec);

#[derive(Error, Debug)]
#[error("{0:o} {0:#x} {0:X} {0:#b}")]
struct Integer<T>(T);

#[derive(Error, Debug)]
#[error("{0:e} {0:E}")]
struct Float<T>(T);

#[derive(Error, Debug)]
#[error("{0:p}")]
struct Pointer<T>(T);

#[derive(Error, Debug)]
#[error("{a} {b:?} {a:?} {c:x?}")]
struct Mixed<A, B, C> {
    a: A,
    b: B,
    c: C,
}

#[derive(Error)]
enum Variants<A, B, E> {
    #[error("shown {0}")]
    Shown(A),
    #[error("debugged {0:?}")]
    Debugged(B),
    #[error(transparent)]
    Wrapped(E),
    #[error("source")]
    Source {
        #[source]
        cause: Option<E>,
    },
}

impl<A, B, E> fmt::Debug for Variants<A, B, E> {
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.write_str("Variants")
    }
}

#[derive(Error, Debug)]
#[error("wrapping")]
struct SourceByName<T> {
    source: T,
}

#[derive(Error, Debug)]
#[error("optional")]
struct OptionalSource<T> {
    #[source]
    cause: Option<T>,
}

#[derive(Error, Debug)]
#[error("boxed")]
struct BoxedSource<T>(#[source] Box<T>);

#[derive(Error, Debug)]
#[error(transparent)]
struct Transparent<E>(E);

#[derive(Error, Debug)]
#[error("converted")]
struct Converted<T>(#[from] T);

#[derive(Error)]
#[error("phantom")]
struct Phantom<T>(PhantomData<T>);

opaque_debug!(Phantom);

trait Backend {
    type Failure;
}

struct Disk;

impl Backend for Disk {
    type Failure = io::Error;
}

// `B::Failure` is not a bare type parameter, so only the where clause makes it an error; the
// generated impls must keep that clause.
#[derive(Error)]
#[error("backend failed")]
struct BackendError<B>
where
    B: Backend,
    B::Failure: StdError + 'static,
{
    #[source]
    cause: B::Failure,
}

impl<B> fmt::Debug for BackendError<B>
where
    B: Backend,
    B::Failure: StdError + 'static,
{
    fn fmt(&self, formatter: &mut fmt::Formatter) -> fmt::Result {
        formatter.debug_struct("BackendError").field("cause", &self.cause).finish()
    }
}

// Nothing in the format names a field, so `T: Display` comes from the where clause alone.
#[derive(Error, Debug)]
#[error("{}", .value.clone())]
struct WhereKept<T>
where
    T: Clone + fmt::Display,
{
    value: T,
}

#[derive(Error, Debug)]
#[error("{0} with a default")]
struct Defaulted<T: fmt::Display = &'static str>(T);

#[derive(Error, Debug)]
#[error("{name}: {context}")]
struct Borrowed<'a, 'b: 'a> {
    name: &'a str,
    context: &'b str,
    #[source]
    cause: io::Error,
}

#[derive(Error, Debug)]
enum BorrowedEnum<'a, T> {
    #[error("{0} / {1}")]
    Pair(&'a str, T),
    #[error("alone")]
    Alone,
}

#[derive(Error, Debug)]
#[error("{} bytes: {data:?}", N)]
struct Fixed<const N: usize> {
    data: [u8; N],
}

// An array is not looked into for type parameters, so `T: Debug` must be written.
#[derive(Error, Debug)]
#[error("{0:?} of {}", N)]
struct Array<T, const N: usize = 2>([T; N])
where
    T: fmt::Debug;

#[derive(Error, Debug)]
#[error("{0} cloned")]
struct TupleWhere<T>(T)
where
    T: Clone + 'static;

fn is_error<E: StdError>(_: &E) -> bool {
    true
}

#[test]
fn formatting_traits_of_generic_fields() {
    let cases = [
        (Shown(7_u32).to_string(), "shown: 7"),
        (Shown(DisplayOnly).to_string(), "shown: display only"),
        (NamedShown { value: "ab" }.to_string(), "named: [   ab]"),
        (Debugged(vec![1_u8]).to_string(), "debug: [1]"),
        (Debugged(Leaf).to_string(), "debug: Leaf"),
        (InVec(vec![(); 2]).to_string(), "in a vec: [(), ()]"),
        (Integer(10_u32).to_string(), "12 0xa A 0b1010"),
        (Integer(-1_i8).to_string(), "377 0xff FF 0b11111111"),
        (Float(1500.0_f64).to_string(), "1.5e3 1.5E3"),
        (Mixed { a: 'a', b: "b", c: vec![255_u8] }.to_string(), "a \"b\" 'a' [ff]"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }

    // Fields are formatted through references to them, so `{0:p}` shows where the field lives.
    let target = 5_u8;
    let pointer = Pointer(&target);
    assert_eq!(pointer.to_string(), format!("{:p}", &pointer.0));
    assert!(is_error(&pointer));
    assert!(is_error(&Shown(DisplayOnly)));
    assert!(is_error(&Debugged(vec![1_u8])));
}

#[test]
fn generic_enum_arms_bound_their_own_fields() {
    type Concrete = Variants<DisplayOnly, Vec<u8>, Leaf>;
    let cases: [(Concrete, &str, bool); 5] = [
        (Variants::Shown(DisplayOnly), "shown display only", false),
        (Variants::Debugged(vec![3]), "debugged [3]", false),
        (Variants::Wrapped(Leaf), "leaf", false),
        (Variants::Source { cause: Some(Leaf) }, "source", true),
        (Variants::Source { cause: None }, "source", false),
    ];
    for (error, text, has_source) in &cases {
        assert_eq!(error.to_string(), *text);
        assert_eq!(error.source().is_some(), *has_source, "{text}");
    }

    let wrapped: Variants<u8, u8, SourceByName<Leaf>> =
        Variants::Wrapped(SourceByName { source: Leaf });
    assert_eq!(wrapped.to_string(), "wrapping");
    assert!(wrapped.source().unwrap().is::<Leaf>());
}

#[test]
fn generic_sources() {
    let by_name = SourceByName { source: io::Error::other("disk") };
    assert_eq!(by_name.source().unwrap().to_string(), "disk");

    let nested = SourceByName { source: SourceByName { source: Leaf } };
    assert!(nested.source().unwrap().is::<SourceByName<Leaf>>());

    assert!(OptionalSource { cause: Some(Leaf) }.source().unwrap().is::<Leaf>());
    assert!(OptionalSource::<Leaf> { cause: None }.source().is_none());

    let boxed = BoxedSource(Box::new(Leaf));
    assert!(boxed.source().unwrap().is::<Box<Leaf>>());

    let transparent = Transparent(SourceByName { source: Leaf });
    assert_eq!(transparent.to_string(), "wrapping");
    assert!(transparent.source().unwrap().is::<Leaf>());
    assert_eq!(Transparent(io::Error::other("plain")).to_string(), "plain");

    let converted: Converted<io::Error> = io::Error::other("converted from").into();
    assert_eq!(converted.source().unwrap().to_string(), "converted from");

    let phantom = Phantom::<DisplayOnly>(PhantomData);
    assert_eq!(phantom.to_string(), "phantom");
    assert!(is_error(&phantom));
}

#[test]
fn where_clauses_and_parameter_bounds_are_kept() {
    let backend = BackendError::<Disk> { cause: io::Error::other("sector") };
    assert_eq!(backend.to_string(), "backend failed");
    assert_eq!(backend.source().unwrap().to_string(), "sector");

    assert_eq!(WhereKept { value: 3_u8 }.to_string(), "3");
    assert_eq!(TupleWhere('t').to_string(), "t cloned");

    let defaulted: Defaulted = Defaulted("text");
    assert_eq!(defaulted.to_string(), "text with a default");
    assert!(is_error(&Defaulted(1.5_f32)));
}

#[test]
fn lifetime_and_const_parameters() {
    let owner = String::from("owned name");
    let borrowed = Borrowed { name: &owner, context: "ctx", cause: io::Error::other("inner") };
    assert_eq!(borrowed.to_string(), "owned name: ctx");
    assert_eq!(borrowed.source().unwrap().to_string(), "inner");

    let pair = BorrowedEnum::Pair(&owner, 4_u8);
    assert_eq!(pair.to_string(), "owned name / 4");
    assert_eq!(BorrowedEnum::<u8>::Alone.to_string(), "alone");
    assert!(is_error(&pair));

    assert_eq!(Fixed { data: [1, 2, 3] }.to_string(), "3 bytes: [1, 2, 3]");
    assert_eq!(Array(['x', 'y']).to_string(), "['x', 'y'] of 2");
    assert_eq!(Array([0_u8; 3]).to_string(), "[0, 0, 0] of 3");
}
