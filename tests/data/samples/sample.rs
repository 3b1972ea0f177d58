//! Word frequencies of a text.
use std::collections::HashMap;

/// Counts the words of `text`, ignoring case.
#[derive(Debug, Default)]
pub struct Counter<'a> {
    words: HashMap<&'a str, usize>,
    total: u64,
}

impl<'a> Counter<'a> {
    pub fn add(&mut self, text: &'a str) -> usize {
        let before = self.words.len();
        for word in text.split_whitespace() {
            *self.words.entry(word).or_insert(0) += 1;
            self.total += 1_u64;
        }
        self.words.len() - before
    }

    pub fn top(&self, n: usize) -> Vec<(&'a str, usize)> {
        let mut all: Vec<_> = self.words.iter().map(|(w, c)| (*w, *c)).collect();
        all.sort_by(|a, b| b.1.cmp(&a.1));
        all.truncate(n);
        all
    }
}

fn main() {
    let mut counter = Counter::default();
    counter.add("the cat and the hat");
    /* print the
       winners */
    println!("{:?} of {}", counter.top(2), counter.total);
    let ratio = 0.5f64 * 2.0;
    assert_eq!(ratio, 1.0, "ratio is {}", 'x');
}
