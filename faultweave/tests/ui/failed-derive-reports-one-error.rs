use faultweave::Error;

#[derive(Error, Debug)]
pub enum Misused {
    #[error("a")]
    A,
    B,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Generic<T>
where
    T: Clone,
{
    a: T,
    b: T,
}

fn as_error<E: std::error::Error + 'static>(e: E) -> Box<dyn std::error::Error> {
    Box::new(e)
}

fn main() {
    let boxed: Box<dyn std::error::Error> = Box::new(Misused::A);
    let _ = boxed.to_string();
    let _ = Misused::B.to_string();
    let _ = as_error(Generic { a: 1u8, b: 2u8 }).source();
}
