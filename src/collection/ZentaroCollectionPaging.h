#pragma once

// The paging buttons' rules for the page window (From: items skipped before the page; To: the
// item after the page's last), with N filtered items and pages of PageSize:
//   Next:  a broken window (From > To) or a single page (N <= PageSize) goes back to 0 ..
//          PageSize; otherwise the window moves on by PageSize from its own end while
//          From + PageSize < N, and stays on the last page.
//   Prior: the same resets; otherwise it moves back by PageSize while From - PageSize > 0,
//          else it goes to 0 .. PageSize.

struct TCollectionPageStep
{
    int from = 0;
    int to = 0;
    bool operator==(const TCollectionPageStep&) const = default;
};

TCollectionPageStep CollectionPageNext(int AFrom, int ATo, int ARecCount, int APageSize);
TCollectionPageStep CollectionPagePrior(int AFrom, int ATo, int ARecCount, int APageSize);
