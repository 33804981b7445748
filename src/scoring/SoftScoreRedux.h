// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/CancelToken.h"
#include "scoring/TextArena.h"

namespace brindle {

// One stored result: the raw soft score of a rated text, that score as a whole percentage of
// the search term's maximum (0 when the maximum is 0; above 100 is possible), and the text
// stored with it (the search stores the tag's full name).
//
// details views the scorer's own copy of the text, which every TDynamicScoreRecArray the
// scorer hands out keeps alive: a record is readable as long as its scorer or an array holding
// it lives. TScoreRecHolder keeps a record on its own.
struct TScoreRec
{
    std::int32_t score = 0;
    std::int32_t pctMaxScore = 0;
    std::string_view details;

    bool operator==(const TScoreRec&) const = default;
};

// A list of results. Copies share the records until one of them is changed, so handing out
// a ranking of hundreds of thousands of results copies nothing; and an array that a scorer
// hands out keeps the texts its records view alive, so it stays readable, unchanged, after
// later stores and after the scorer is freed.
class TDynamicScoreRecArray
{
public:
    using value_type = TScoreRec;
    using size_type = std::size_t;
    using const_iterator = std::vector<TScoreRec>::const_iterator;
    using iterator = const_iterator;

    TDynamicScoreRecArray() = default;
    TDynamicScoreRecArray(std::initializer_list<TScoreRec> records);
    template <class Iterator>
    TDynamicScoreRecArray(Iterator first, Iterator last)
        : m_records(std::make_shared<std::vector<TScoreRec>>(first, last))
    {
    }
    // The records, and the owner of the texts they view.
    TDynamicScoreRecArray(std::shared_ptr<std::vector<TScoreRec>> records, std::shared_ptr<const void> texts);

    std::size_t size() const { return m_records ? m_records->size() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return records().begin(); }
    const_iterator end() const { return records().end(); }
    const TScoreRec& operator[](std::size_t k) const { return (*m_records)[k]; }

    TScoreRec& operator[](std::size_t k) { return ownRecords()[k]; }
    void push_back(const TScoreRec& rec) { ownRecords().push_back(rec); }

    friend bool operator==(const TDynamicScoreRecArray& x, const TDynamicScoreRecArray& y)
    {
        return x.records() == y.records();
    }

private:
    const std::vector<TScoreRec>& records() const;
    std::vector<TScoreRec>& ownRecords();

    std::shared_ptr<std::vector<TScoreRec>> m_records;
    std::shared_ptr<const void> m_texts;
};

// Owns a full copy of one result, its text included, for callers that keep a result longer
// than the scorer that stored it.
class TScoreRecHolder
{
public:
    explicit TScoreRecHolder(const TScoreRec& rec)
        : m_score(rec.score)
        , m_pctMaxScore(rec.pctMaxScore)
        , m_details(rec.details)
    {
    }

    TScoreRec rec() const { return {m_score, m_pctMaxScore, m_details}; }

private:
    std::int32_t m_score;
    std::int32_t m_pctMaxScore;
    std::string m_details;
};

class TBatchWorkers;
class TMatchMarkerScorer;
class TSoftScoreEngine;
class TPreparedTerm;
class TSoftSearchTrace;
struct TSoftScoreOptions;

// Rates how well a text matches a search term without asking them to be equal: the shorter
// text slides along the longer one, every alignment scores the characters that coincide (the
// previous alignment's matches linger one step at a lower value), and the best alignment wins.
// The term scored against itself gives the maximum that percentages refer to.
//
// One scorer serves one search. Only scoreBatch uses other threads, internally; everything
// else belongs to the thread that owns the scorer.
class TSoftScoreRedux
{
public:
    TSoftScoreRedux();
    virtual ~TSoftScoreRedux();

    TSoftScoreRedux(const TSoftScoreRedux&) = delete;
    TSoftScoreRedux& operator=(const TSoftScoreRedux&) = delete;

    // Options; a change affects later scores only.
    bool bDecayColumnWeights = false; // columns count less the further right they lie
    bool bCompareWordByWord = false; // texts are cut into words and compared word with word
    std::int32_t minPctMaxScore = 0; // results below this percentage are not stored
    // Looked at before every block of a batch: once it is raised, scoreBatch hands out no more
    // blocks and returns with the rest of the batch unscored, for a caller that throws the whole
    // batch away. A batch's blocks are a few hundred texts, so a cancel is seen within
    // milliseconds.
    const TCancelToken* cancelToken = nullptr;

    // The raw score of b (the text to rate) against a (the search term); pctMaxScore receives
    // it as a percentage of a's maximum. Not symmetric: the maximum comes from a alone.
    std::int32_t score(std::string_view a, std::string_view b, std::int32_t& pctMaxScore);

    // score(a, b), stored with details unless its percentage is below minPctMaxScore.
    std::int32_t scoreAndStore(std::string_view a, std::string_view b, std::string_view details);

    // Stores the result, with a copy of its details, unless pctMaxScore is below minPctMaxScore.
    void addScore(std::int32_t score, std::int32_t pctMaxScore, std::string_view details);
    void addScore(const TScoreRec& rec);

    // A result with the scorer's own copy of its details, not stored: a caller that works out
    // results ahead of their turn to be stored makes them with this, and stores them later with
    // addHeldScores. The copy lives as long as the scorer, stored or not.
    TScoreRec holdScore(std::int32_t score, std::int32_t pctMaxScore, std::string_view details);

    // Stores results made by holdScore, in their order, as addScore would store each.
    void addHeldScores(std::span<const TScoreRec> held);

    // Makes room for count more results at once. A search knows the most it can store; one
    // reservation spares it moving every result each time the store grows, and pages that are
    // never filled are never touched.
    void reserveScores(std::size_t count);

    // The stored results ranked by falling percentage: the caller's own array, which later
    // stores and the scorer's end leave as it is. Two rankings without a store between them give
    // the same array; the ranking itself is made once.
    TDynamicScoreRecArray getSortedScoresArray();

    // Writes the report of the ranking to fileName, replacing any file there. Raises an
    // EBrindleError naming the file and the reason when it cannot be created or written.
    void writeScoresToFile(const std::string& fileName);

    // The raw soft score of the two whole texts.
    std::int32_t doScore(std::string_view a, std::string_view b);

    // Fills scores[k] and pcts[k] exactly as score(term, texts[k], pcts[k]) would, and stores
    // nothing; the caller stores the results it wants with addScore, in its own order. Large
    // batches are spread over the processor's cores. All three spans must be equally long.
    // With minPctMaxScore above 0, a text whose score provably falls below it gets score and
    // percentage 0 without being scored: addScore drops it either way.
    void scoreBatch(std::string_view term, std::span<const std::string_view> texts, std::span<std::int32_t> scores,
                    std::span<std::int32_t> pcts);

    // The same, calling meanwhile() on the calling thread once the other threads have begun,
    // before it joins them: a caller scoring in chunks stores the previous chunk's results
    // there while this one is scored. meanwhile() must not use the scorer's scoring; storing is
    // fine. An error raised by meanwhile() counts as raised before any text was scored.
    void scoreBatch(std::string_view term, std::span<const std::string_view> texts, std::span<std::int32_t> scores,
                    std::span<std::int32_t> pcts, const std::function<void()>& meanwhile);

    // One term of a batch scored against several terms, and where its results go.
    struct TTermBatch
    {
        std::string_view term;
        std::span<std::int32_t> scores;
        std::span<std::int32_t> pcts;
    };

    // The same for several terms at once, each term's spans filled as scoreBatch(term, texts,
    // scores, pcts) fills them; cheaper than a batch per term, as each text is cut into words
    // once for all of them.
    void scoreBatch(std::span<const TTermBatch> terms, std::span<const std::string_view> texts,
                    const std::function<void()>& meanwhile);

    // The stored results in the order they were added.
    TDynamicScoreRecArray scores() const;
    std::size_t storedCount() const;

    // After getSortedScoresArray, for each ranked result the number it was stored as (0 for
    // the first store); empty when nothing is stored. A caller that stores groups of results one
    // after the other (a search, term after term) finds each ranked result's group by it.
    const std::vector<std::size_t>& rankedStoreNumbers();

    // The trace file's full path; empty in builds without the trace.
    const std::string& logFileName() const { return m_logFileName; }

private:
    struct TTermHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view term) const { return std::hash<std::string_view>{}(term); }
    };
    using TMaximumByTerm = std::unordered_map<std::string, std::int32_t, TTermHash, std::equal_to<>>;

    TSoftScoreOptions options() const;
    bool isCancelled() const { return cancelToken != nullptr && cancelToken->isCancelled(); }
    std::int32_t maximumFor(std::string_view trimmedTerm, const TSoftScoreOptions& options);
    const TPreparedTerm& preparedTerm(std::string_view trimmedTerm, const TSoftScoreOptions& options);
    struct TPreparedTermSlot;
    const TPreparedTerm& preparedTerm(TPreparedTermSlot& slot, std::string_view trimmedTerm,
                                      const TSoftScoreOptions& options);
    TBatchWorkers* batchWorkers();

    void restoreInsertionOrder();
    const std::vector<TScoreRec>& rankedScores();

    // The stored results are held once: in insertion order in m_scores until a ranking moves
    // them, in ranked order, into m_sortedScores; the next store moves them back, or copies
    // them when a caller still holds the ranking. A search can store hundreds of thousands of
    // results, so they are not copied otherwise.
    std::vector<TScoreRec> m_scores;
    std::shared_ptr<std::vector<TScoreRec>> m_sortedScores; // null while there is no ranking
    std::vector<std::size_t> m_rankOrder; // m_sortedScores[k] was stored as number m_rankOrder[k]
    // The stored results' details; every record shares its ownership.
    std::shared_ptr<TTextArena> m_details = std::make_shared<TTextArena>();
    std::string m_logFileName;
    std::unique_ptr<TSoftSearchTrace> m_trace;
    std::unique_ptr<TMatchMarkerScorer> m_literalScorer;
    // Engine k serves part k of a batch; engine 0 also serves every call on the owner's thread.
    std::vector<std::unique_ptr<TSoftScoreEngine>> m_engines;
    std::unique_ptr<TBatchWorkers> m_workers;
    bool m_workersChecked = false;
    // The maximum depends on the term and the two comparison options only; one map per setting.
    std::array<TMaximumByTerm, 4> m_maximumByTerm;
    // A term prepared for scoring, with the options it was prepared for; its words view text.
    struct TPreparedTermSlot
    {
        TPreparedTermSlot();
        ~TPreparedTermSlot();

        std::unique_ptr<TPreparedTerm> term;
        std::string text;
        bool decay = false;
        bool byWords = false;
        bool valid = false;
    };
    // The last term score() prepared, and the terms of the last batch, place by place: a caller
    // scoring many texts one call or one chunk at a time asks for the same terms over and over.
    TPreparedTermSlot m_scoredTerm;
    std::vector<std::unique_ptr<TPreparedTermSlot>> m_batchTerms;
};

} // namespace brindle
