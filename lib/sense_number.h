// The sense number of a word in a synset, read from the word's index line
// without building its entry (records.cpp): what getsearchsense asks for
// every word of every record a trace reads.
#ifndef QX_SENSE_NUMBER_H
#define QX_SENSE_NUMBER_H

namespace qx {

// The 1-based place of offset among the senses of word's entry in the index
// of pos, exactly as a search of index_lookup(word, pos)'s offsets finds
// it (the same messages, the same line left in the sorted-file buffer): 0
// when the offset is not among the senses, -1 where index_lookup gives
// null (the word not indexed, its line malformed).
int index_sense_number(const char *word, int pos, long offset);

}  // namespace qx

#endif  // QX_SENSE_NUMBER_H
