use faultweave::Error;

#[derive(Error, Debug)]
#[error("twice on one field")]
pub struct SameField {
    #[from]
    #[from]
    source: std::io::Error,
}

#[derive(Error, Debug)]
pub enum TwoFields {
    #[error("on two fields")]
    Both(#[from] std::io::Error, #[from] std::fmt::Error),
}

// The rules across the field list run before any single field is checked.
#[derive(Error, Debug)]
#[error("order")]
pub struct ListBeforeField(
    #[error("misplaced")] u8,
    #[from] std::io::Error,
    #[from] std::fmt::Error,
);

fn main() {}
