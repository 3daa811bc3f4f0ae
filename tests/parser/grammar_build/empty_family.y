/* Nothing but comments: left out. */
//! entries: NeverDefined
