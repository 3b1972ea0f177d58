// Validate and normalise user names.
import { fetchUsers } from './api.js';

const NAME = /^[a-z][\w.-]{2,31}$/i;
const MAX = 0xff;

/* Returns the valid names,
   lower-cased and sorted. */
export async function validNames(limit = 10) {
    const users = await fetchUsers();
    const names = users
        .map((u) => u.name.trim())
        .filter((n) => NAME.test(n) && !n.match(/admin/));
    if (names.length > MAX / 2) {
        console.warn('too many names: ' + names.length);
    }
    return names.slice(0, limit).map((n) => n.replace(/\s+/g, "_").toLowerCase());
}

export default { validNames, ratio: 1.5e-3, big: 10n, ok: true, none: null };
