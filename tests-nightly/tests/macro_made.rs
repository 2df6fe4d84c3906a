// `provide` methods of errors whose tokens a `macro_rules!` macro mixes: the fields (and so the
// spans of the forwarding statements) come from the caller, the derive from the macro's body.
#![feature(error_generic_member_access)]
#![deny(warnings)]
#![deny(clippy::all, clippy::pedantic)]

use std::backtrace::Backtrace;
use std::error::{request_ref, Error as StdError};

use faultweave::Error;

#[derive(Error, Debug)]
#[error("traced")]
struct Traced {
    backtrace: Backtrace,
}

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

fields_from_caller!(OptionalSource { source: Option<Traced>, own: Backtrace }, Variants);

fn provided(error: &dyn StdError) -> Option<&Backtrace> {
    request_ref::<Backtrace>(error)
}

#[test]
fn forwarding_and_offering_resolve_whatever_side_the_fields_come_from() {
    let traced = || Traced { backtrace: Backtrace::capture() };
    let some = OptionalSource { source: Some(traced()), own: Backtrace::capture() };
    assert!(std::ptr::eq(provided(&some).unwrap(), &some.source.as_ref().unwrap().backtrace));
    let none = OptionalSource { source: None, own: Backtrace::capture() };
    assert!(std::ptr::eq(provided(&none).unwrap(), &none.own));

    let variant = Variants::Variant { source: Some(traced()), own: Backtrace::capture() };
    let Variants::Variant { source: Some(inner), .. } = &variant else { unreachable!() };
    assert!(std::ptr::eq(provided(&variant).unwrap(), &inner.backtrace));
    let transparent = Variants::Transparent(traced());
    let Variants::Transparent(inner) = &transparent else { unreachable!() };
    assert!(std::ptr::eq(provided(&transparent).unwrap(), &inner.backtrace));
}
