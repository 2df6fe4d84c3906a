#![feature(error_generic_member_access)]

use std::backtrace::Backtrace;
use std::error::request_ref;

use faultweave::Error;

#[derive(Error, Debug)]
#[error("traced")]
pub struct Traced {
    #[backtrace]
    trace: Backtrace,
}

fn traced() -> Traced {
    Traced { trace: Backtrace::force_capture() }
}

#[test]
fn offers_its_backtrace_field() {
    let error = traced();
    let provided = request_ref::<Backtrace>(&error).expect("a backtrace is provided");
    assert!(std::ptr::eq(provided, &error.trace));
}

// The runtime trait alone: a hand-written error forwards to a boxed source, as generated
// `provide` methods do with an erased source field.
#[derive(Debug)]
struct Wrapper {
    inner: Box<dyn std::error::Error + Send + Sync>,
}

impl std::fmt::Display for Wrapper {
    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {
        f.write_str("wrapper")
    }
}

impl std::error::Error for Wrapper {
    fn provide<'a>(&'a self, request: &mut std::error::Request<'a>) {
        use faultweave::__private::FaultweaveProvide as _;
        self.inner.faultweave_provide(request);
    }
}

#[test]
fn faultweave_provide_reaches_an_erased_source() {
    let wrapper = Wrapper { inner: Box::new(traced()) };
    let provided = request_ref::<Backtrace>(&wrapper).expect("the source's backtrace");
    let inner: &Traced = wrapper.inner.downcast_ref().unwrap();
    assert!(std::ptr::eq(provided, &inner.trace));
}
