use faultweave::Error;

#[derive(Error, Debug)]
#[error("borrowed source")]
pub struct Reference<'a> {
    #[source]
    inner: &'a std::io::Error,
}

#[derive(Error, Debug)]
pub enum Nested<'a> {
    #[error("borrowed from")]
    A(#[from] Option<Box<Wrapper<'a>>>),
}

#[derive(Error, Debug)]
#[error("wrapper")]
pub struct Wrapper<'a>(&'static str, std::marker::PhantomData<&'a ()>);

fn main() {}
