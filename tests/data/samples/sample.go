// Package stats computes simple statistics.
package stats

import (
	"errors"
	"fmt"
)

// ErrEmpty is returned for an empty sample.
var ErrEmpty = errors.New("stats: empty sample")

const pattern = `^\d+(\.\d+)?$`

/* Mean returns the average of xs,
   or ErrEmpty. */
func Mean(xs []float64) (float64, error) {
	if len(xs) == 0 {
		return 0, ErrEmpty
	}
	var sum float64
	for _, x := range xs {
		sum += x
	}
	return sum / float64(len(xs)), nil
}

func Describe(xs []float64) string {
	m, err := Mean(xs)
	if err != nil {
		return fmt.Sprintf("no mean: %v", err)
	}
	usage := `stats: a raw
multi-line string`
	return fmt.Sprintf("mean %.2f of %d values (%s)", m, len(xs), usage) + string('\n') + fmt.Sprint(0x1F, 1e3)
}
