-- Company database: server functions of the internal supplier invoices.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_pos_proceseaza_pret: the price of an article on a position of a
-- purchasing document, in the document's currency.
--
-- The article is pArticol, or the article whose code is pCodArt when
-- pArticol is empty. The price is the supplier's price-list price for the
-- article (partener_articol of pPartener) when there is one, otherwise the
-- article's own purchase price. The price is per unit of the article (the
-- unit a picked line takes): a list price per the supplier's unit
-- (um_la_furnizor, holding coef_um_coresp_furn units of the article, e.g.
-- a pack of 12 pieces) is divided by that factor; a list in the article's
-- own unit, or without a factor above 0, is taken as it is. A price kept
-- in another currency is turned
-- into the document's through the document's rate (Lei through the rate,
-- another currency through Lei at the national bank's rate of the document
-- date). The discount is how far the price lies below the article's
-- purchase price, in percent (0 when it does not, or when either is
-- unknown).
--
-- politica is 'dealer_poz' when a price was found: the caller takes the
-- price and the discount; 'lista' when nothing is known, with both null.
-- The document is read by (pDataDoc, pTipDoc, pNrDoc); a document not yet
-- saved counts as one in Lei. pEuPunctLucru, pPartenerPunctLucru and
-- pNrUmAmbalare are taken for the callers' sake and do not change the
-- price.
-- ---------------------------------------------------------------------------
create or replace function o_pos_proceseaza_pret(pcodart text, particol text, ppartener text, peupunctlucru text,
                                                 pdatadoc date, pnrdoc text, ptipdoc text,
                                                 ppartenerpunctlucru text, pnrumambalare integer)
returns table (pret_vanz_lei double precision, discount double precision, politica text, moneda varchar(3))
language plpgsql
stable
as $$
declare
    larticol      text;
    lmoneda       text := 'Lei';
    lcurs         double precision := 1;
    lpret         double precision;
    lpret_ref     double precision;
    la            record;
    lare_articol  boolean;
    lpa           record;
begin
    larticol := nullif(trim(coalesce(particol, '')), '');
    if larticol is null and nullif(trim(coalesce(pcodart, '')), '') is not null then
        select a.articol into larticol from articol a where a.cod_art = trim(pcodart) limit 1;
    end if;
    if larticol is null then
        return query select null::double precision, null::double precision, 'lista'::text, null::varchar(3);
        return;
    end if;

    select coalesce(nullif(d.moneda, ''), 'Lei'), coalesce(nullif(d.curs, 0), 1)
      into lmoneda, lcurs
      from doc d
     where d.data_doc = pdatadoc and d.tip_doc = ptipdoc and d.nr_doc = pnrdoc;
    if not found then
        lmoneda := 'Lei';
        lcurs := 1;
    end if;
    if lmoneda = 'Lei' then
        lcurs := 1;
    end if;

    select a.pret_intrare_lei, a.pret_intrare_mon, coalesce(nullif(a.moneda, ''), 'Lei') as moneda
      into la
      from articol a where a.articol = larticol;
    -- (a record with any column null is not "not null": the row is known
    -- by found)
    lare_articol := found;

    select pa.pret_la_furnizor, pa.pret_la_furnizor_lei, coalesce(nullif(pa.moneda, ''), 'Lei') as moneda,
           case when pa.coef_um_coresp_furn > 0
                 and upper(trim(coalesce(pa.um_la_furnizor, ''))) is distinct from upper(trim(coalesce(a.um, '')))
                then pa.coef_um_coresp_furn
                else 1 end as coef_um
      into lpa
      from partener_articol pa
      join articol a on a.articol = pa.articol
     where pa.partener = ppartener and pa.articol = larticol;

    if found then
        lpret := o_pret_in_moneda_doc(lpa.pret_la_furnizor, lpa.pret_la_furnizor_lei, lpa.moneda,
                                      lmoneda, lcurs, pdatadoc) / lpa.coef_um;
    end if;
    if lare_articol then
        lpret_ref := o_pret_in_moneda_doc(la.pret_intrare_mon, la.pret_intrare_lei, la.moneda,
                                          lmoneda, lcurs, pdatadoc);
    end if;
    if lpret is null then
        lpret := lpret_ref;
    end if;

    if lpret is null then
        return query select null::double precision, null::double precision, 'lista'::text, lmoneda::varchar(3);
        return;
    end if;

    return query
    select lpret,
           case when lpret_ref is not null and lpret_ref > 0 and lpret < lpret_ref
                then round(((1 - lpret / lpret_ref) * 100)::numeric, 2)::double precision
                else 0::double precision end,
           'dealer_poz'::text,
           lmoneda::varchar(3);
end;
$$;

-- ---------------------------------------------------------------------------
-- o_pret_in_moneda_doc: a price kept as pmon in currency pmoneda (and as
-- plei in Lei) expressed in the document's currency pmoneda_doc, whose rate
-- is pcurs_doc. Null when nothing converts.
-- ---------------------------------------------------------------------------
create or replace function o_pret_in_moneda_doc(pmon double precision, plei double precision, pmoneda text,
                                                pmoneda_doc text, pcurs_doc double precision, pdata date)
returns double precision
language plpgsql
stable
as $$
declare
    lcurs double precision;
begin
    if pmoneda = 'Lei' then
        plei := coalesce(plei, pmon);
        pmon := plei;
    end if;
    if pmoneda = pmoneda_doc and pmon is not null then
        return pmon;
    end if;
    if pmoneda_doc = 'Lei' then
        if plei is not null then
            return plei;
        end if;
        -- only the currency price is known: through the rate of the date
        select c.curs_bnr into lcurs from curs c
         where c.moneda = pmoneda and c.data_curs <= pdata and c.curs_bnr > 0
         order by c.data_curs desc limit 1;
        if pmon is not null and lcurs is not null then
            return pmon * lcurs;
        end if;
        return null;
    end if;
    if plei is not null and coalesce(pcurs_doc, 0) > 0 then
        return plei / pcurs_doc;
    end if;
    return null;
end;
$$;
