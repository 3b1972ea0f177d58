// A typed event queue.
export interface Event<T = unknown> {
    readonly name: string;
    payload: T;
    time?: number;
}

type Handler<T> = (event: Event<T>) => void | Promise<void>;

@Injectable()
export class EventQueue<T> {
    private handlers: Map<string, Handler<T>[]> = new Map();
    private pending: Event<T>[] = [];

    on(name: string, handler: Handler<T>): this {
        const list = this.handlers.get(name) ?? [];
        list.push(handler);
        this.handlers.set(name, list);
        return this;
    }

    async flush(limit = 100): Promise<number> {
        let done = 0;
        while (this.pending.length > 0 && done < limit) {
            const event = this.pending.shift()!;
            for (const handler of this.handlers.get(event.name) ?? []) {
                await handler(event); // in order
            }
            done++;
        }
        return done;
    }
}
